/*
 * Holds one identifier for each of three advertisement formats as plain text, empty until Read
 * fills it from an asset.
 */
#pragma once
#include <string>

#include "engine/resources/SettingsAsset.h"

namespace Corvel::Scripts::Systems::AdvertisingSystem {

/// The advertisement unit identifiers of a network.
class AdUnitsSettings : public engine::SettingsAsset {
public:
    // The getters return references into this object, so they are valid only as long as it lives.
    const std::string& BannerAdUnit() const { return bannerAdUnit; }
    const std::string& InterstitialAdUnit() const { return interstitialAdUnit; }
    const std::string& RewardedAdUnit() const { return rewardedAdUnit; }
    void Read(engine::AssetReader& reader) override;

    std::string bannerAdUnit;
    std::string interstitialAdUnit;
    std::string rewardedAdUnit;
};

} // namespace Corvel::Scripts::Systems::AdvertisingSystem
