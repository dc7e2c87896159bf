/*
 * Completes each advertisement request on the spot: it records the placement and callback, logs
 * the show and runs the callback before returning. The placements and callbacks are static, so
 * they are shared by all callers and hold the latest request until the next one or Reset.
 */
#include "framework/features/advertising/AdvertisingManager.h"

#include "engine/core/Log.h"
#include "engine/core/Statics.h"

namespace Corvel::Scripts::Systems::AdvertisingSystem {

// Puts back callbacks that do nothing, which also releases whatever the last ones had captured.
void AdvertisingManager::Reset() {
    interstitialPlacement.clear();
    rewardedAdPlacement.clear();
    onRewardedAdClosedEvent = [](bool) {};
    onInterstitialAdClosedEvent = [] {};
}

void AdvertisingManager::ShowRewardedAd(const std::string& placement, RewardedAdClosedDelegate onRewardedAdClosed) {
    // Both show methods register Reset before they change any static state, since either may be
    // the first one called.
    engine::Statics::Register(&AdvertisingManager::Reset);
    rewardedAdPlacement = placement;
    onRewardedAdClosedEvent = std::move(onRewardedAdClosed);
    engine::Log::Info("Advertising stand-in: rewarded advertisement at \"" + placement + "\" shown and watched");
    // A copy, so a callback that asks for the next advertisement does not replace itself mid-call.
    if (auto callback = onRewardedAdClosedEvent) callback(true);
}

void AdvertisingManager::ShowInterstitial(const std::string& placement,
                                          InterstitialAdClosedDelegate onInterstitialAdClosed) {
    engine::Statics::Register(&AdvertisingManager::Reset);
    interstitialPlacement = placement;
    onInterstitialAdClosedEvent = std::move(onInterstitialAdClosed);
    engine::Log::Info("Advertising stand-in: interstitial advertisement at \"" + placement + "\" shown");
    // Also called through a copy, so the callback may itself start another show. The default
    // argument is an empty function, which the test skips.
    if (auto callback = onInterstitialAdClosedEvent) callback();
}

} // namespace Corvel::Scripts::Systems::AdvertisingSystem
