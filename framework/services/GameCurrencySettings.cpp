#include "framework/services/GameCurrencySettings.h"

#include <algorithm>
#include <cmath>

#include "engine/resources/AssetReader.h"

namespace Corvel::Scripts::Systems::GameCurrencySystem {

void GameCurrencySettings::Read(engine::AssetReader& reader) {
    if (!reader.Has("currencyDisplaySettings")) return;
    std::vector<CurrencyDisplaySettings> rows;
    reader.ReadArray("currencyDisplaySettings", [&](engine::AssetReader& row) {
        CurrencyDisplaySettings entry;
        row.Read("suffix", entry.suffix);
        row.Read("amount", entry.amount);
        // A row of 0 or less would divide by zero or catch negative numbers.
        if (!(entry.amount > 0) || !std::isfinite(entry.amount)) {
            row.Report("amount", "should be a positive number (row left out)");
            return;
        }
        rows.push_back(std::move(entry));
    });
    std::stable_sort(rows.begin(), rows.end(), [](const CurrencyDisplaySettings& a, const CurrencyDisplaySettings& b) {
        return a.amount < b.amount;
    });
    currencyDisplaySettings = std::move(rows);
}

} // namespace Corvel::Scripts::Systems::GameCurrencySystem
