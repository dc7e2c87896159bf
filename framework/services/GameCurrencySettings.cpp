#include "framework/services/GameCurrencySettings.h"

#include <algorithm>

#include "engine/resources/AssetReader.h"

namespace Corvel::Scripts::Systems::GameCurrencySystem {

void GameCurrencySettings::Read(engine::AssetReader& reader) {
    if (!reader.Has("currencyDisplaySettings")) return;
    std::vector<CurrencyDisplaySettings> rows;
    reader.ReadArray("currencyDisplaySettings", [&](engine::AssetReader& row) {
        CurrencyDisplaySettings entry;
        row.Read("suffix", entry.suffix);
        // A row of 0 or less would divide by zero or catch negative numbers; a bad row is left out.
        if (!row.Has("amount")) {
            row.Report("amount", "is missing (row left out)");
            return;
        }
        if (!row.Read("amount", entry.amount, {1, 1e38})) return;
        rows.push_back(std::move(entry));
    });
    std::stable_sort(rows.begin(), rows.end(), [](const CurrencyDisplaySettings& a, const CurrencyDisplaySettings& b) {
        return a.amount < b.amount;
    });
    currencyDisplaySettings = std::move(rows);
}

} // namespace Corvel::Scripts::Systems::GameCurrencySystem
