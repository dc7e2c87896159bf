/*
 * Reads the texts around an upgrade's price and loads the progression that the price follows.
 */
#include "framework/features/UpgradePriceSettings.h"

#include "engine/resources/AssetReader.h"

namespace Corvel::Scripts::Systems::UpgradesSystem {

void UpgradePriceSettings::Read(engine::AssetReader& reader) {
    reader.Read("pricePrefix", pricePrefix);
    reader.Read("priceSuffix", priceSuffix);
    std::string path;
    reader.Read("priceProgression", path);
    if (!path.empty()) priceProgression = BaseProgression::Load(path, reader, "priceProgression");
    // Reached both when the asset gives no path and when loading the path yields nothing.
    if (!priceProgression) reader.Report("priceProgression", "names no progression; the price reads 0");
}

} // namespace Corvel::Scripts::Systems::UpgradesSystem
