#include "framework/services/CurrencyAnimationSettings.h"

#include "engine/resources/AssetReader.h"

namespace Corvel::Scripts::Systems::GameCurrencySystem {

void CurrencyAnimationSettings::Read(engine::AssetReader& reader) {
    reader.Read("offsetRadius", offsetRadius);
    reader.Read("scaleMultiplier", scaleMultiplier);
    reader.Read("animationDuration", animationDuration);
    reader.Read("spawnTime", spawnTime);
    engine::ReadCurve(reader, "animationEase", animationEase);
    engine::ReadCurve(reader, "scaleEase", scaleEase);
}

} // namespace Corvel::Scripts::Systems::GameCurrencySystem
