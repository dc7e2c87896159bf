/*
 * Plays a two-step screen transition and reports its end through a completion signal. Both
 * directions kill the running sequence, build one finishing callback, put image and circle into
 * their starting state and attach the callback to a new sequence. With a reference missing, the
 * same callback runs at once, so the waiting side is released anyway.
 */
#include "framework/services/CircleFade.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tweens.h"

namespace Corvel::Presets::Systems::Fade_Game_System::Circle_Fade::Scripts {
namespace {
template <class Done>
auto Finisher(engine::Ref<CircleFade> self, CircleFade::CompletionSignal ts, Done done) {
    return [self, ts, done]() mutable {
        if (self && self->softMask) self->softMask->SetEnabled(false);
        // Outside the checks on self: whoever waits on the signal must be released even if the
        // fade object is gone by the time the sequence ends.
        ts.SetResult(true);
        if (self) done(*self);
    };
}
} // namespace

bool CircleFade::Configured() const {
    if (fadeImage && circleTransform && softMask) return true;
    // Finishing at once keeps the fade service usable despite the broken style.
    engine::Log::Error("Circle fade " + Owner().Name() + " needs its image, circle and mask");
    return false;
}

void CircleFade::StartFadeIn(CompletionSignal ts) {
    tweenFade.Kill();
    auto finish = Finisher(engine::Ref<CircleFade>(this), ts, [](CircleFade& f) { f.FadeInDone(); });
    if (!Configured()) return finish();
    softMask->SetEnabled(true);
    fadeImage->SetAlpha(0.0f);
    engine::Transform& circle = circleTransform->GetTransform();
    // The circle starts open and shrinks only after the image is opaque; with the default
    // durations that is 0.5 s of fading, then 1 s of closing.
    circle.SetLocalScale(circleTargetScale);
    tweenFade = engine::Tweens::NewSequence()
                    .Append(engine::Tweens::Fade(*fadeImage, 1.0f, fadeDurationAnim).SetEase(backgroundEase))
                    .Append(engine::Tweens::Scale(circle, ClosedCircleScale, CircleDuration).SetEase(circledEase))
                    .OnComplete(finish);
}

void CircleFade::StartFadeOut(CompletionSignal ts) {
    tweenFade.Kill();
    auto finish = Finisher(engine::Ref<CircleFade>(this), ts, [](CircleFade& f) { f.FadeOutDone(); });
    if (!Configured()) return finish();
    softMask->SetEnabled(true);
    fadeImage->SetAlpha(1.0f);
    engine::Transform& circle = circleTransform->GetTransform();
    // Starts from the state a finished fade-in leaves, an opaque image and a circle at 0.1, so the
    // two join without a jump.
    circle.SetLocalScale(ClosedCircleScale);
    tweenFade = engine::Tweens::NewSequence()
                    .Append(engine::Tweens::Scale(circle, circleTargetScale, CircleDuration).SetEase(circledEase))
                    .Append(engine::Tweens::Fade(*fadeImage, 0.0f, fadeDurationAnim).SetEase(backgroundEase))
                    .OnComplete(finish);
}

} // namespace Corvel::Presets::Systems::Fade_Game_System::Circle_Fade::Scripts
