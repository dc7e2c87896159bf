#pragma once
#include <glm/vec2.hpp>

namespace engine {

/// One pointer event: positions in screen pixels, x to the right and y upwards.
struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 pressPosition{0.0f};
    glm::vec2 delta{0.0f};
};

/// Implemented by components that take pointer events. Release and drag go to the element that
/// received the press, wherever the pointer is by then.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
};

} // namespace engine
