#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIGraphic.h"
#include "framework/services/FadeBase.h"

namespace Corvel::Presets::Systems::Fade_Game_System::Diagonal_Fade::Scripts {

/// The diagonal wipe: two squares that fade while sliding along the diagonal, apart when
/// covering and together when uncovering.
class DiagonalFade : public Corvel::Scripts::Systems::FadeGameSystem::FadeBase {
public:
    using CompletionSignal = Corvel::Scripts::Systems::FadeGameSystem::CompletionSignal;

    engine::Ref<engine::RectTransform> fadeSquare1;
    engine::Ref<engine::RectTransform> fadeSquare2;
    engine::Ref<engine::UIImage> fadeImage1;
    engine::Ref<engine::UIImage> fadeImage2;
    float fadeDurationAnim = 0.5f;
    engine::Ease backgroundEase = engine::Ease::Linear;
    engine::Ease diagonalEase = engine::Ease::InOutQuad;

    /// Half the first square's width on both axes, taken when the component is created.
    glm::vec2 TargetFadeSquare() const { return targetFadeSquare; }

    void StartFadeIn(CompletionSignal ts) override;
    void StartFadeOut(CompletionSignal ts) override;

protected:
    void OnCreated() override;

private:
    bool Configured() const;
    glm::vec2 targetFadeSquare{0.0f};
};

} // namespace Corvel::Presets::Systems::Fade_Game_System::Diagonal_Fade::Scripts
