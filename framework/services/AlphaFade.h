#pragma once
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIGraphic.h"
#include "framework/services/FadeBase.h"

namespace Corvel::Presets::Systems::Fade_Game_System::Alpha_Fade::Scripts {

/// The plain fade: a full-screen image's alpha runs to 1 to cover and to 0 to uncover.
class AlphaFade : public Corvel::Scripts::Systems::FadeGameSystem::FadeBase {
public:
    using CompletionSignal = Corvel::Scripts::Systems::FadeGameSystem::CompletionSignal;

    engine::Ref<engine::UIImage> fadeImage;
    float fadeDurationAnim = 0.5f;
    engine::Ease fadeEase = engine::Ease::Linear;

    void StartFadeIn(CompletionSignal ts) override;
    void StartFadeOut(CompletionSignal ts) override;

private:
    void Run(CompletionSignal ts, float fromAlpha, float toAlpha, bool fadeIn);
    engine::Tween tweenFade;
};

} // namespace Corvel::Presets::Systems::Fade_Game_System::Alpha_Fade::Scripts
