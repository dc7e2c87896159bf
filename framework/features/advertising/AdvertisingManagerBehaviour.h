#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace Corvel::Scripts::Systems::AdvertisingSystem {

/// Reloads advertisements after a delay for a connected network (none is, on this platform).
class AdvertisingManagerBehaviour : public engine::Component {
public:
    void Initialize(std::function<void()> interstitialLoadAction, std::function<void()> rewardedAdLoadAction);
    /// Calls the interstitial load handler after `delay` seconds of game time.
    void LoadInterstitialWithDelay(float delay);
    /// Calls the rewarded load handler after `delay` seconds of game time.
    void LoadRewardedAdWithDelay(float delay);

private:
    engine::Routine CallAfter(float delay, bool interstitial);
    std::function<void()> interstitialLoad = [] {};
    std::function<void()> rewardedAdLoad = [] {};
};

} // namespace Corvel::Scripts::Systems::AdvertisingSystem
