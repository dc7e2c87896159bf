/*
 * Covers or uncovers the screen with two squares, each direction combining an opacity tween and a
 * slide that overlap by half a duration. OnCreated measures the slide distance that both
 * directions use. Each start sets its full initial pose first, and its ending fires the signal and
 * then reports through FadeBase.
 */
#include "framework/services/DiagonalFade.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tweens.h"

namespace Corvel::Presets::Systems::Fade_Game_System::Diagonal_Fade::Scripts {

void DiagonalFade::OnCreated() {
    if (fadeSquare1) {
        // The width serves both axes, so the slide runs at 45 degrees: a square 400 wide gives
        // {200, 200}. Without the first square the distance stays zero.
        const float w = fadeSquare1->LayoutRect().size.x;
        targetFadeSquare = {w / 2, w / 2};
    }
}

bool DiagonalFade::Configured() const {
    if (fadeSquare1 && fadeSquare2 && fadeImage1 && fadeImage2) return true;
    // Finishing at once keeps the fade service usable despite the broken style.
    engine::Log::Error("Diagonal fade " + Owner().Name() + " needs both squares and both images");
    return false;
}

void DiagonalFade::StartFadeIn(CompletionSignal ts) {
    auto finish = [self = engine::Ref<DiagonalFade>(this), ts]() mutable {
        // Whoever the signal wakes may remove this component, so the weak reference is tested only
        // after it has fired.
        ts.SetResult(true);
        if (self) self->FadeInDone();
    };
    if (!Configured()) return finish();
    fadeImage1->SetAlpha(0.0f);
    fadeImage2->SetAlpha(0.0f);
    fadeSquare1->SetAnchoredPosition({0, 0});
    fadeSquare2->SetAnchoredPosition({0, 0});
    engine::Tweens::Fade(*fadeImage1, 1.0f, fadeDurationAnim).SetEase(backgroundEase);
    engine::Tweens::Fade(*fadeImage2, 1.0f, fadeDurationAnim).SetEase(backgroundEase).OnComplete(finish);
    const float delay = 0.5f * fadeDurationAnim;
    engine::Tweens::AnchorPosition(*fadeSquare1, -targetFadeSquare, fadeDurationAnim)
        .SetEase(diagonalEase)
        .SetDelay(delay);
    engine::Tweens::AnchorPosition(*fadeSquare2, targetFadeSquare, fadeDurationAnim)
        .SetEase(diagonalEase)
        .SetDelay(delay);
}

void DiagonalFade::StartFadeOut(CompletionSignal ts) {
    auto finish = [self = engine::Ref<DiagonalFade>(this), ts]() mutable {
        ts.SetResult(true);
        if (self) self->FadeOutDone();
    };
    if (!Configured()) return finish();
    fadeImage1->SetAlpha(1.0f);
    fadeImage2->SetAlpha(1.0f);
    fadeSquare1->SetAnchoredPosition(targetFadeSquare);
    fadeSquare2->SetAnchoredPosition(-targetFadeSquare);
    engine::Tweens::AnchorPosition(*fadeSquare1, {0, 0}, fadeDurationAnim).SetEase(diagonalEase);
    engine::Tweens::AnchorPosition(*fadeSquare2, {0, 0}, fadeDurationAnim).SetEase(diagonalEase);
    // The fade ends last, so the ending hangs on it: with a duration of 0.5 the squares meet at
    // 0.5 while the images fade from 0.25 to 0.75. Reporting sooner would let FadeOutDone drop the
    // style in mid-fade.
    const float delay = 0.5f * fadeDurationAnim;
    engine::Tweens::Fade(*fadeImage1, 0.0f, fadeDurationAnim).SetEase(backgroundEase).SetDelay(delay);
    engine::Tweens::Fade(*fadeImage2, 0.0f, fadeDurationAnim)
        .SetEase(backgroundEase)
        .SetDelay(delay)
        .OnComplete(finish);
}

} // namespace Corvel::Presets::Systems::Fade_Game_System::Diagonal_Fade::Scripts
