#include "framework/features/advertising/AdvertisingSettings.h"

#include "engine/resources/AssetReader.h"

namespace Corvel::Scripts::Systems::AdvertisingSystem {

void AdvertisingSettings::Read(engine::AssetReader& reader) {
    reader.Read("appId", appId);
    // Seconds: up to a day, an hour for a load.
    reader.Read("firstInterstitialShowDelay", firstInterstitialShowDelay, {0, 86400});
    reader.Read("interstitialShowCooldown", interstitialShowCooldown, {0, 86400});
    reader.Read("adLoadDelay", adLoadDelay, {0, 3600});
    reader.ReadAsset("adUnitsSettings", adUnitsSettings);
}

} // namespace Corvel::Scripts::Systems::AdvertisingSystem
