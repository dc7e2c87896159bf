#pragma once
#include <cstdint>
#include <map>

#include <glm/vec2.hpp>

union SDL_Event;

namespace engine {

class InputQueue;

/// Turns SDL's input events into engine input events on a queue (window mode): the left mouse
/// button as the mouse pointer, each finger as a pointer, keys, and focus changes. Minimising is
/// the window's to handle: no frame runs while it is hidden, so its pause notice cannot wait.
/// Positions leave in drawable pixels with y upwards. SDL's 64-bit finger ids become small
/// numbers, the lowest free one for each new finger. Mouse events that SDL made up from touches
/// are left out, since the fingers arrive themselves.
class SdlInputSource {
public:
    explicit SdlInputSource(InputQueue& queue) : queue_(queue) {}
    /// The window's size in points and its drawable size in pixels (mouse events come in points).
    void SetSizes(glm::ivec2 windowPoints, glm::ivec2 drawablePixels);
    /// True when the event was input and was consumed.
    bool Feed(const SDL_Event& event);

private:
    int FingerNumber(std::int64_t touchId, std::int64_t fingerId, bool create);
    void ReleaseFinger(std::int64_t touchId, std::int64_t fingerId);
    glm::vec2 MousePixels(int x, int y) const;

    InputQueue& queue_;
    std::map<std::pair<std::int64_t, std::int64_t>, int> fingers_;
    glm::vec2 scale_{1.0f};
    glm::ivec2 drawable_{540, 960};
    bool mouseDown_ = false;
};

} // namespace engine
