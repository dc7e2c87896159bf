#pragma once
#include <memory>
#include <string>

#include "engine/resources/SettingsAsset.h"
#include "framework/features/BaseProgression.h"

namespace Corvel::Scripts::Systems::UpgradesSystem {

/// An upgrade's price curve over its levels and the texts around the price.
class UpgradePriceSettings : public engine::SettingsAsset {
public:
    const std::string& PricePrefix() const { return pricePrefix; }
    const std::string& PriceSuffix() const { return priceSuffix; }
    /// May be empty when the asset names none (reported when read).
    const BaseProgression* PriceProgression() const { return priceProgression.get(); }

    void Read(engine::AssetReader& reader) override;

    std::string pricePrefix;
    std::string priceSuffix;
    std::shared_ptr<const BaseProgression> priceProgression;
};

} // namespace Corvel::Scripts::Systems::UpgradesSystem
