/*
 * Fills the banner, interstitial and rewarded unit identifiers from an asset, each under the name
 * of its field.
 */
#include "framework/features/advertising/AdUnitsSettings.h"

#include "engine/resources/AssetReader.h"

namespace Corvel::Scripts::Systems::AdvertisingSystem {

void AdUnitsSettings::Read(engine::AssetReader& reader) {
    reader.Read("bannerAdUnit", bannerAdUnit);
    reader.Read("interstitialAdUnit", interstitialAdUnit);
    reader.Read("rewardedAdUnit", rewardedAdUnit);
}

} // namespace Corvel::Scripts::Systems::AdvertisingSystem
