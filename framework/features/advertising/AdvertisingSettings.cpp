#include "framework/features/advertising/AdvertisingSettings.h"

#include "engine/resources/AssetReader.h"

namespace Corvel::Scripts::Systems::AdvertisingSystem {

void AdvertisingSettings::Read(engine::AssetReader& reader) {
    reader.Read("appId", appId);
    reader.Read("firstInterstitialShowDelay", firstInterstitialShowDelay);
    reader.Read("interstitialShowCooldown", interstitialShowCooldown);
    reader.Read("adLoadDelay", adLoadDelay);
    reader.ReadAsset("adUnitsSettings", adUnitsSettings);
}

} // namespace Corvel::Scripts::Systems::AdvertisingSystem
