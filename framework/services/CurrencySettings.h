#pragma once
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/resources/SettingsAsset.h"
#include "framework/services/CurrencyIncrement.h"
#include "framework/services/CurrencyType.h"

namespace engine {
class Template;
}

namespace Corvel::Scripts::Systems::GameCurrencySystem {

/// One typed currency: its authored tuning and, once initialised, its balance. Each asset of the
/// "Game Currency System" folder is one currency; CurrencyManager owns the live instances.
class CurrencySettings : public engine::SettingsAsset {
public:
    static constexpr const char* SaveKeyBase = "crncybs";

    GameCurrencySystem::CurrencyType CurrencyType() const { return currencyType; }
    const engine::Template* ElementTemplate() const { return elementTemplate; }
    float H() const { return h; }
    int MaxCurrencyElements() const { return maxCurrencyElements; }
    const std::string& SaveKey() const { return saveKey; }

    /// Builds the save key and loads the stored balance; raises nothing.
    void Initialize();
    /// Writes the balance: the value and what animated adds still owe it, so a kill while coins
    /// fly loses none of them.
    void Save() const;

    float Value() const { return value; }
    /// Stores the value, raises OnValueChange(new, new - old), also for a change of 0, and writes
    /// the balance. A value that is not a finite number is refused and reported, so a balance can
    /// never turn into NaN.
    void SetValue(float newValue);
    /// A share of a delivered animated add has landed: it is no longer owed, and the value
    /// becomes `newValue` (the stored balance stays what it was).
    void Land(float share, float newValue);
    /// Delivered by animated adds and not yet landed.
    float Owed() const { return owed; }

    /// Adds `amount` with flying elements from `fromPoint` when the currency has an element
    /// template and a display takes the add (OnValueIncremented); otherwise credits it at once.
    void AddCurrencyAnimated(float amount, const glm::vec3& fromPoint);

    /// How many flying elements an amount gets: maxCurrencyElements × c ÷ (c + h), rounded down;
    /// 0 for amounts that are not positive.
    int GetElementCount(float coinAmount) const;

    /// Offered every animated add of a positive amount, when the currency has an element template.
    engine::Event<CurrencyIncrement&> OnValueIncremented;
    /// (value, delta) after every assignment of the value.
    engine::Event<float, float> OnValueChange;

    void Read(engine::AssetReader& reader) override;

    GameCurrencySystem::CurrencyType currencyType = GameCurrencySystem::CurrencyType::Default;
    float h = 80;
    const engine::Template* elementTemplate = nullptr;
    int maxCurrencyElements = 50;

private:
    std::string saveKey;
    float value = 0;
    float owed = 0;
};

} // namespace Corvel::Scripts::Systems::GameCurrencySystem
