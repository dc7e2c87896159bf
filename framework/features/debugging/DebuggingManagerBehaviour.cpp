/*
 * Watches for two-finger vertical swipes and turns them into developer actions. On each frame with
 * exactly two touches, OnFrame stores both, restarts the gesture through ResetTouches if needed,
 * then compares each finger's travel with the threshold. SetOverlays supplies the targets; a
 * gesture whose overlay is absent does nothing except restart.
 */
#include "framework/features/debugging/DebuggingManagerBehaviour.h"

#include "engine/debug/DebugConsoleOverlay.h"
#include "engine/debug/FrameRateCounter.h"

namespace Corvel::Scripts::Systems::DebuggingSystem {
using engine::FrameRateCounter;
using engine::TouchPhase;

void DebuggingManagerBehaviour::SetOverlays(engine::DebugConsoleOverlay* console, FrameRateCounter* counter) {
    debugConsole = console;
    frameRateCounter = counter;
}

// Reads the stored touches, so OnFrame has to fill them first.
void DebuggingManagerBehaviour::ResetTouches() {
    firstTouchStartPosition = firstTouch.position.y;
    secondTouchStartPosition = secondTouch.position.y;
    firstStartFinger = firstTouch.fingerId;
    secondStartFinger = secondTouch.fingerId;
}

void DebuggingManagerBehaviour::OnFrame() {
    auto& input = engine::InputState::Current();
    if (input.TouchCount() != 2) return;
    firstTouch = input.GetTouch(0);
    secondTouch = input.GetTouch(1);
    // Also when the pair changed without a new touch (a third finger lifted): otherwise the
    // starts of an old gesture would count.
    if (firstTouch.phase == TouchPhase::Began || secondTouch.phase == TouchPhase::Began ||
        firstTouch.fingerId != firstStartFinger || secondTouch.fingerId != secondStartFinger)
        ResetTouches();

    const auto height = static_cast<float>(input.ScreenSize().y);
    // Travel is a signed fraction of the screen height: from 400 to 1500 on a 2000-pixel screen
    // gives 0.55, which passes 0.5; exactly 0.5 does not.
    const float a = (firstTouch.position.y - firstTouchStartPosition) / height;
    const float b = (secondTouch.position.y - secondTouchStartPosition) / height;
    if (a > TouchesTravelDistance && b > TouchesTravelDistance) {
        if (auto* counter = frameRateCounter.Get()) {
            if (counter->CurrentMode() == FrameRateCounter::Mode::Normal)
                counter->SetMode(FrameRateCounter::Mode::Disabled);
            else if (counter->CurrentMode() == FrameRateCounter::Mode::Disabled)
                counter->SetMode(FrameRateCounter::Mode::Normal);
        }
        // Restarting here makes the fingers travel the full distance again before the next toggle;
        // otherwise it would flip every frame.
        ResetTouches();
    } else if (a < -TouchesTravelDistance && b < -TouchesTravelDistance) {
        if (auto* console = debugConsole.Get()) console->Open();
        ResetTouches();
    }
}

} // namespace Corvel::Scripts::Systems::DebuggingSystem
