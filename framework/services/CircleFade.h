#pragma once
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/UIGraphic.h"
#include "framework/services/FadeBase.h"

namespace Corvel::Presets::Systems::Fade_Game_System::Circle_Fade::Scripts {

/// The iris fade: a full-screen image seen through a soft circular mask. Covering fades the
/// image in, then closes the circle; uncovering opens the circle, then fades the image out.
class CircleFade : public Corvel::Scripts::Systems::FadeGameSystem::FadeBase {
public:
    using CompletionSignal = Corvel::Scripts::Systems::FadeGameSystem::CompletionSignal;

    /// Scale of the closed circle, and how long the circle takes to open or close.
    static constexpr float ClosedCircleScale = 0.1f;
    static constexpr float CircleDuration = 1.0f;

    engine::Ref<engine::UIImage> fadeImage;
    /// The circle that masks the image.
    engine::Ref<engine::SceneObject> circleTransform;
    /// The circle's open scale.
    float circleTargetScale = 1.0f;
    float fadeDurationAnim = 0.5f;
    engine::Ease backgroundEase = engine::Ease::Linear;
    engine::Ease circledEase = engine::Ease::InOutQuad;
    /// Applies the circle to the image while the fade runs.
    engine::Ref<engine::UIMask> softMask;

    void StartFadeIn(CompletionSignal ts) override;
    void StartFadeOut(CompletionSignal ts) override;

private:
    bool Configured() const;
    engine::Sequence tweenFade;
};

} // namespace Corvel::Presets::Systems::Fade_Game_System::Circle_Fade::Scripts
