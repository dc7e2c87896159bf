#pragma once
#include <memory>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "framework/services/CurrencyAnimationSettings.h"
#include "framework/services/CurrencyDisplay.h"
#include "framework/services/CurrencyIncrement.h"

namespace Corvel::Scripts::Systems::GameCurrencySystem {

class CurrencySettings;

/// Turns animated adds into small elements that fly from a point to the first matching active
/// display; each landing element credits its share. What is still in flight is credited at once
/// before every save and when the component is disabled, so a save always holds the whole add.
/// An add with no matching display is left undelivered, and the currency credits it at once.
class CurrencyAnimation : public engine::Component {
public:
    /// The container elements are created under; its rotation orients elements and bends.
    engine::Ref<engine::SceneObject> content;
    /// Timings and curves; the shipped settings when left empty.
    std::shared_ptr<const CurrencyAnimationSettings> animationSettings;
    /// Candidate targets, in priority order.
    std::vector<engine::Ref<CurrencyDisplay>> currencyDisplay;

    /// offsetRadius × (horizontal world scale of `content` × screen width in pixels).
    float OffsetRadius() const;

    /// Listener of every currency's OnValueIncremented.
    void HandleCurrencyIncremented(CurrencyIncrement& increment);
    /// The wholesale credit: adds every entry of the amounts still owed (also zero ones) and clears it.
    void AddRemainingCurrencyAmounts();

    /// Announced to this component for `currency` and not yet credited.
    float CurrencyRemains(const CurrencySettings* currency) const;
    /// Elements in flight.
    std::size_t FlyingCount() const;

    /// A placement node's world position: a UI element's pivot on the screen in pixels, else its
    /// transform's world position.
    static glm::vec3 WorldPositionOf(const engine::SceneObject& node);
    /// Places a node at a world position in the same sense.
    static void PlaceAt(engine::SceneObject& node, const glm::vec3& position);

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    engine::Routine SpawnElements(glm::vec3 from, glm::vec3 to, CurrencySettings* currency, float delta);
    engine::Routine AnimateElement(engine::Ref<engine::SceneObject> element, glm::vec3 from, glm::vec3 to,
                                   CurrencySettings* currency, float currencyAmount);
    const CurrencyAnimationSettings& Settings() const;
    engine::SceneObject& Content() const;
    float& Remains(CurrencySettings* currency);

    std::vector<std::pair<CurrencySettings*, float>> currencyRemains;
    std::vector<std::shared_ptr<CurrencySettings>> subscribed;
    std::vector<engine::Ref<engine::SceneObject>> flying;
};

} // namespace Corvel::Scripts::Systems::GameCurrencySystem
