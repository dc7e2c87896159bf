#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/ui/PointerEvents.h"

namespace Kestrun::Scripts::UI::Gameplay {

/// The full-screen drag surface: turns finger movement into the crowd's steering signal and
/// announces every press. It follows the pointer of the first press; other fingers put down
/// meanwhile neither steer nor announce, until that pointer is lifted.
class DragInput : public engine::Component, public engine::PointerHandler {
public:
    DragInput();

    /// The finger's step between the last two drag events, as a fraction of the screen size.
    glm::vec2 Velocity() const { return velocity; }
    glm::vec2 Offset() const { return offset; }
    /// A pixel position divided by the current screen size.
    static glm::vec2 GetNormalizedPosition(glm::vec2 point);

    engine::Event<> OnPressDown;
    float dragTimeTreshold = 0.5f;

    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnDrag(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;

private:
    engine::Routine DragCheck();
    /// Whether the event comes from the pointer being followed.
    bool Follows(const engine::PointerEventData& data) const { return following && data.pointerId == pointerId; }

    float timeSinceDrag = 0;
    glm::vec2 lastPoint{0.0f};
    glm::vec2 lastOffset{0.0f};
    engine::RoutineHandle dragCheck;
    glm::vec2 velocity{0.0f};
    glm::vec2 offset{0.0f};
    bool following = false;
    int pointerId = 0;
};

} // namespace Kestrun::Scripts::UI::Gameplay
