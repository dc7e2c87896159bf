#pragma once

namespace Corvel::Scripts::Systems::InputSystem {

/// When a key subscription fires.
enum class KeyEventType {
    KeyDown = 0, ///< the key went down this frame
    KeyHold = 1, ///< the key is down
    KeyUp = 2,   ///< the key went up this frame
};

} // namespace Corvel::Scripts::Systems::InputSystem
