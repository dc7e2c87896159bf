#pragma once
#include <vector>

#include "engine/resources/SettingsAsset.h"
#include "framework/services/CurrencyDisplaySettings.h"

namespace Corvel::Scripts::Systems::GameCurrencySystem {

/// Settings of the game currency: the suffix table of its number texts, by ascending amount.
class GameCurrencySettings : public engine::SettingsAsset {
public:
    const std::vector<CurrencyDisplaySettings>& DisplaySettings() const { return currencyDisplaySettings; }

    /// Rows whose amount is not a positive number are reported and left out; the rest are kept
    /// in ascending order of amount, which the formatter relies on.
    void Read(engine::AssetReader& reader) override;

    std::vector<CurrencyDisplaySettings> currencyDisplaySettings;
};

} // namespace Corvel::Scripts::Systems::GameCurrencySystem
