/*
 * Fades by tweening an image's alpha; both directions share Run, which reports completion to the
 * waiting caller and then to the base class.
 */
#include "framework/services/AlphaFade.h"

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"

namespace Corvel::Presets::Systems::Fade_Game_System::Alpha_Fade::Scripts {

void AlphaFade::StartFadeIn(CompletionSignal ts) { Run(ts, 0.0f, 1.0f, true); }

void AlphaFade::StartFadeOut(CompletionSignal ts) { Run(ts, 1.0f, 0.0f, false); }

void AlphaFade::Run(CompletionSignal ts, float fromAlpha, float toAlpha, bool fadeIn) {
    tweenFade.Kill();
    // The result is set before the check on self, so the caller is released even if this fade no
    // longer exists when the tween completes.
    auto finish = [self = engine::Ref<AlphaFade>(this), ts, fadeIn]() mutable {
        ts.SetResult(true);
        if (!self) return;
        if (fadeIn)
            self->FadeInDone();
        else
            self->FadeOutDone();
    };
    if (!fadeImage) {
        // Finishing at once keeps the fade service usable despite the broken style.
        engine::Log::Error("Alpha fade " + Owner().Name() + " has no fade image");
        finish();
        return;
    }
    // An interrupted fade restarts from its fixed end value, not from the current alpha.
    fadeImage->SetAlpha(fromAlpha);
    tweenFade = engine::Tweens::Fade(*fadeImage, toAlpha, fadeDurationAnim).SetEase(fadeEase).OnComplete(finish);
}

} // namespace Corvel::Presets::Systems::Fade_Game_System::Alpha_Fade::Scripts
