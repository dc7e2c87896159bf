/*
 * Loads the timings and curves of the currency flights from the settings asset, passing a range
 * with each number and reading the curves through the engine's helper.
 */
#include "framework/services/CurrencyAnimationSettings.h"

#include "engine/resources/AssetReader.h"

namespace Corvel::Scripts::Systems::GameCurrencySystem {

void CurrencyAnimationSettings::Read(engine::AssetReader& reader) {
    reader.Read("offsetRadius", offsetRadius, {0, 100});
    reader.Read("scaleMultiplier", scaleMultiplier, {0, 100});
    reader.Read("animationDuration", animationDuration, {0, 60});
    reader.Read("spawnTime", spawnTime, {0, 60});
    engine::ReadCurve(reader, "animationEase", animationEase);
    engine::ReadCurve(reader, "scaleEase", scaleEase);
}

} // namespace Corvel::Scripts::Systems::GameCurrencySystem
