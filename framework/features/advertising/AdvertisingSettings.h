/*
 * Carries the settings for an advertising network: the application identifier, the show and load
 * timings, and the unit identifiers held in an asset of their own. The fields have usable defaults
 * before Read runs.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/resources/SettingsAsset.h"
#include "framework/features/advertising/AdUnitsSettings.h"

namespace Corvel::Scripts::Systems::AdvertisingSystem {

/// What a connected advertising network would read ("Advertising System/Settings").
class AdvertisingSettings : public engine::SettingsAsset {
public:
    const std::string& AppId() const { return appId; }
    std::int32_t FirstInterstitialShowDelay() const { return firstInterstitialShowDelay; }
    std::int32_t InterstitialShowCooldown() const { return interstitialShowCooldown; }
    float AdLoadDelay() const { return adLoadDelay; }
    // Dereferences without a check, so adUnitsSettings must not be null.
    const AdUnitsSettings& UnitsSettings() const { return *adUnitsSettings; }
    void Read(engine::AssetReader& reader) override;

    std::string appId;
    // The two show timings are whole seconds, while adLoadDelay can hold fractions.
    std::int32_t firstInterstitialShowDelay = 0;
    std::int32_t interstitialShowCooldown = 0;
    float adLoadDelay = 0;
    // Starts as an object with empty identifiers, so UnitsSettings has something to return before
    // an asset is read.
    std::shared_ptr<const AdUnitsSettings> adUnitsSettings = std::make_shared<AdUnitsSettings>();
};

} // namespace Corvel::Scripts::Systems::AdvertisingSystem
