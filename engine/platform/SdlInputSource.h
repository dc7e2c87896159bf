#pragma once
#include <cstdint>
#include <map>

union SDL_Event;

namespace engine {

class InputState;

/// Feeds SDL's key, finger and window-size events into an InputState (window mode). Finger
/// positions arrive normalised with y downwards and leave in pixels with y upwards; SDL's 64-bit
/// finger ids become small numbers, the lowest free one for each new finger. Mouse events are left
/// alone: with SDL_HINT_MOUSE_TOUCH_EVENTS set the mouse arrives as a finger too.
class SdlInputSource {
public:
    explicit SdlInputSource(InputState& state) : state_(state) {}
    /// True when the event was input and was consumed.
    bool Feed(const SDL_Event& event);

private:
    int FingerNumber(std::int64_t touchId, std::int64_t fingerId, bool create);
    void ReleaseFinger(std::int64_t touchId, std::int64_t fingerId);

    InputState& state_;
    std::map<std::pair<std::int64_t, std::int64_t>, int> fingers_;
};

} // namespace engine
