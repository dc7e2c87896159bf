#include "content/FadeTemplates.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIGraphic.h"
#include "framework/services/AlphaFade.h"
#include "framework/services/CircleFade.h"
#include "framework/services/DiagonalFade.h"
#include "framework/services/FadeGameManager.h"
#include "framework/services/FadeGameManagerBehaviour.h"

namespace Kestrun::Content {
namespace {
using Corvel::Presets::Systems::Fade_Game_System::Alpha_Fade::Scripts::AlphaFade;
using Corvel::Presets::Systems::Fade_Game_System::Circle_Fade::Scripts::CircleFade;
using Corvel::Presets::Systems::Fade_Game_System::Diagonal_Fade::Scripts::DiagonalFade;
using Corvel::Scripts::Systems::FadeGameSystem::FadeGameManager;
using Corvel::Scripts::Systems::FadeGameSystem::FadeGameManagerBehaviour;
using engine::SceneObject;

constexpr engine::Color kOverlay{0.02f, 0.02f, 0.03f, 1.0f};

engine::RectTransform* Stretched(SceneObject* o) {
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->Stretch();
    return rect;
}

engine::UIImage* Overlay(SceneObject* o) {
    auto* image = o->AddComponent<engine::UIImage>();
    image->color = kOverlay.WithAlpha(0.0f);
    return image;
}

SceneObject* BuildCanvas(engine::Transform* parent) {
    auto* root = SceneObject::Create("Game Fade UI", parent);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortOrder = FadeGameManagerBehaviour::CanvasSortOrder;
    root->AddComponent<engine::RectTransform>();
    root->AddComponent<FadeGameManagerBehaviour>();
    return root;
}

SceneObject* BuildAlphaFade(engine::Transform* parent) {
    auto* root = SceneObject::Create("Alpha Fade", parent);
    Stretched(root);
    auto* fade = root->AddComponent<AlphaFade>();
    fade->fadeImage = Overlay(root);
    fade->fadeDurationAnim = 0.5f;
    fade->fadeEase = engine::Ease::Linear;
    return root;
}

// The image is seen outside the circle: covering closes the hole, uncovering opens it.
SceneObject* BuildCircleFade(engine::Transform* parent) {
    auto* root = SceneObject::Create("Circle Fade", parent);
    Stretched(root);
    auto* circle = SceneObject::Create("Circle", &root->GetTransform());
    auto* circleRect = circle->AddComponent<engine::RectTransform>();
    circleRect->Anchor({0.5f, 0.5f}, {300.0f, 300.0f});
    auto* image = SceneObject::Create("Fade Image", &root->GetTransform());
    Stretched(image);

    auto* mask = root->AddComponent<engine::UIMask>();
    mask->shape = circleRect;
    mask->inverted = true;
    mask->softness = 24.0f;
    mask->SetEnabled(false);

    auto* fade = root->AddComponent<CircleFade>();
    fade->fadeImage = Overlay(image);
    fade->circleTransform = circle;
    // A radius of 2100 units clears the corners of canvases up to twice as wide as tall.
    fade->circleTargetScale = 14.0f;
    fade->fadeDurationAnim = 0.4f;
    fade->backgroundEase = engine::Ease::OutQuad;
    fade->circledEase = engine::Ease::InOutQuad;
    fade->softMask = mask;
    return root;
}

// Each square is 8000 units wide with its pivot a quarter in, so it covers the screen both
// centred and moved down-left by half its width, and clears it moved up-right: the screen stays
// covered wherever the pair stands at the end of a fade, and the wipe shows while they move.
SceneObject* BuildDiagonalFade(engine::Transform* parent) {
    auto* root = SceneObject::Create("Diagonal Fade", parent);
    Stretched(root);
    auto square = [&](const char* name) {
        auto* o = SceneObject::Create(name, &root->GetTransform());
        auto* rect = o->AddComponent<engine::RectTransform>();
        rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
        rect->pivot = {0.25f, 0.25f};
        rect->sizeDelta = {8000.0f, 8000.0f};
        return std::make_pair(rect, Overlay(o));
    };
    auto [rect1, image1] = square("Square 1");
    auto [rect2, image2] = square("Square 2");
    auto* fade = root->AddComponent<DiagonalFade>();
    fade->fadeSquare1 = rect1;
    fade->fadeSquare2 = rect2;
    fade->fadeImage1 = image1;
    fade->fadeImage2 = image2;
    fade->fadeDurationAnim = 0.5f;
    fade->backgroundEase = engine::Ease::Linear;
    fade->diagonalEase = engine::Ease::InOutQuad;
    return root;
}
} // namespace

void RegisterFadeTemplates() {
    engine::Template::Register(FadeGameManager::CanvasTemplatePath, "Game Fade UI", BuildCanvas);
    engine::Template::Register(FadeTemplates::AlphaFade, "Alpha Fade", BuildAlphaFade);
    engine::Template::Register(FadeTemplates::CircleFade, "Circle Fade", BuildCircleFade);
    engine::Template::Register(FadeTemplates::DiagonalFade, "Diagonal Fade", BuildDiagonalFade);
}

} // namespace Kestrun::Content
