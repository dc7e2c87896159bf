/*
 * Builds the flying coin in code: a centred square UI node of 72 by 72 under the given parent,
 * carrying a tinted round image that ignores taps.
 */
#include "framework/services/CoinElementTemplate.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIGraphic.h"

namespace Corvel::Scripts::Systems::GameCurrencySystem {

const engine::Template* CoinElementTemplate::Register() {
    // The factory captures nothing and gets its parent as an argument, so each call creates a
    // fresh coin that depends on no earlier one.
    return engine::Template::Register(Path, "Coin Element", [](engine::Transform* parent) {
        auto* coin = engine::SceneObject::Create("Coin Element", parent);
        coin->AddComponent<engine::RectTransform>()->Anchor({0.5f, 0.5f}, {Size, Size});
        auto* image = coin->AddComponent<engine::UIImage>();
        image->shape = engine::UIImage::Shape::Circle;
        image->color = engine::Color(1.0f, 0.82f, 0.2f, 1.0f);
        image->sprite = "coin";
        // Flying coins must not catch the taps meant for the buttons below them.
        image->raycastTarget = false;
        return coin;
    });
}

} // namespace Corvel::Scripts::Systems::GameCurrencySystem
