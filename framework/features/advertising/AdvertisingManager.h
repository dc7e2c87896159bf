#pragma once
#include <functional>
#include <string>

namespace Corvel::Scripts::Systems::AdvertisingSystem {

/// Called when a rewarded advertisement closes; `success` says it was watched to the end.
using RewardedAdClosedDelegate = std::function<void(bool success)>;
/// Called when a full-screen advertisement closes.
using InterstitialAdClosedDelegate = std::function<void()>;

/// The advertising facade. No advertising network is connected on this platform: a rewarded
/// advertisement is always available and every show completes at once, inside the call, as if
/// watched to the end. What would be shown is written to the log.
class AdvertisingManager {
public:
    static bool IsRewardedAdAvailable() { return true; }
    /// Calls `onRewardedAdClosed` with true before returning.
    static void ShowRewardedAd(const std::string& placement, RewardedAdClosedDelegate onRewardedAdClosed);
    /// Calls `onInterstitialAdClosed` (when given) before returning.
    static void ShowInterstitial(const std::string& placement,
                                 InterstitialAdClosedDelegate onInterstitialAdClosed = {});

    static const std::string& InterstitialPlacement() { return interstitialPlacement; }
    static const std::string& RewardedAdPlacement() { return rewardedAdPlacement; }

private:
    static void Reset();
    static inline std::string interstitialPlacement;
    static inline std::string rewardedAdPlacement;
    static inline RewardedAdClosedDelegate onRewardedAdClosedEvent = [](bool) {};
    static inline InterstitialAdClosedDelegate onInterstitialAdClosedEvent = [] {};
};

} // namespace Corvel::Scripts::Systems::AdvertisingSystem
