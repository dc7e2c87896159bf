#pragma once
#include <cstdint>

#include <glm/vec2.hpp>

namespace engine {

/// The platform's key codes (SDL key codes; letters are their lower-case characters).
using KeyCode = std::int32_t;

/// One input event as the platform (window, bot, test, journal) reports it. Positions are screen
/// pixels, x to the right and y upwards.
struct InputEvent {
    enum class Type : std::uint8_t {
        PointerDown,
        PointerMove,
        PointerUp,
        PointerCancel,
        KeyDown,
        KeyUp,
        /// The application went to the background (`code` 1) or came back (0).
        Pause,
        /// The window gained (`code` 1) or lost (0) the focus.
        Focus,
    };
    /// The mouse's pointer id; every other pointer is a finger and shows among the touches.
    static constexpr int MousePointer = -1;

    Type type = Type::PointerDown;
    /// Pointer id, key code, or the notice's value.
    std::int32_t code = 0;
    glm::vec2 position{0.0f};

    bool IsPointer() const { return type <= Type::PointerCancel; }
    bool operator==(const InputEvent&) const = default;
};

} // namespace engine
