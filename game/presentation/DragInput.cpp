/*
 * Turns one pointer's press, drags and lift into a velocity measured in screen fractions per drag
 * event. The press starts a routine that zeroes the velocity once dragTimeTreshold seconds pass
 * without a drag, so a finger held still stops steering; the lift ends that routine.
 */
#include "game/presentation/DragInput.h"

#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/ui/EventSystem.h"

namespace Kestrun::Scripts::UI::Gameplay {

DragInput::DragInput() {
    OnPressDown.Add([] {});
}

glm::vec2 DragInput::GetNormalizedPosition(glm::vec2 point) {
    return {point.x / static_cast<float>(engine::Screen::Width()),
            point.y / static_cast<float>(engine::Screen::Height())};
}

void DragInput::OnPointerDown(const engine::PointerEventData& data) {
    // A lift the surface missed (it was disabled meanwhile) must not leave it deaf.
    if (following && engine::EventSystem::IsPressed(pointerId)) return;
    following = true;
    pointerId = data.pointerId;
    lastOffset = data.position;
    velocity = {0, 0};
    // Makes the first drag measure from the press, not from where an earlier drag ended.
    lastPoint = GetNormalizedPosition(data.position);
    dragCheck = StartRoutine(DragCheck());
    if (!OnPressDown.Empty()) OnPressDown.Invoke();
}

void DragInput::OnDrag(const engine::PointerEventData& data) {
    if (!Follows(data)) return;
    const glm::vec2 p = GetNormalizedPosition(data.position);
    // On a screen 1000 pixels wide, a move from x 500 to 520 gives 0.02.
    velocity = p - lastPoint;
    lastPoint = p;
    offset = lastOffset + p;
    timeSinceDrag = 0;
}

void DragInput::OnPointerUp(const engine::PointerEventData& data) {
    // Without this check, lifting a second finger would end the first one's drag.
    if (!Follows(data)) return;
    following = false;
    velocity = {0, 0};
    StopRoutine(dragCheck);
}

engine::Routine DragInput::DragCheck() {
    for (;;) {
        // OnDrag sets this back to 0, so it counts the time since the last movement.
        timeSinceDrag += engine::Time::DeltaTime();
        if (timeSinceDrag >= dragTimeTreshold) velocity = {0, 0};
        co_await engine::NextFrame{};
    }
}

} // namespace Kestrun::Scripts::UI::Gameplay
