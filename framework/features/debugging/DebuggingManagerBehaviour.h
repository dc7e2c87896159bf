#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/platform/InputState.h"

namespace engine {
class DebugConsoleOverlay;
class FrameRateCounter;
} // namespace engine

namespace Corvel::Scripts::Systems::DebuggingSystem {

/// The developer gestures: two fingers swiped up more than half the screen height switch the
/// frame-rate counter on or off; swiped down, they open the console.
class DebuggingManagerBehaviour : public engine::Component {
public:
    /// Fraction of the screen height both fingers must travel.
    static constexpr float TouchesTravelDistance = 0.5f;

    void SetOverlays(engine::DebugConsoleOverlay* console, engine::FrameRateCounter* counter);
    /// Records both stored touches' vertical positions as where the gesture starts.
    void ResetTouches();

protected:
    void OnFrame() override;

private:
    engine::Ref<engine::DebugConsoleOverlay> debugConsole;
    engine::Ref<engine::FrameRateCounter> frameRateCounter;
    float firstTouchStartPosition = 0;
    float secondTouchStartPosition = 0;
    engine::Touch firstTouch;
    engine::Touch secondTouch;
    // The fingers the start positions belong to: a different pair starts a new gesture.
    int firstStartFinger = -1;
    int secondStartFinger = -1;
};

} // namespace Corvel::Scripts::Systems::DebuggingSystem
