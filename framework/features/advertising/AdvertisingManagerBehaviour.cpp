/*
 * Runs a load handler for interstitial or rewarded advertisements after a delay. Initialize stores
 * the two handlers, and both delay methods start the same coroutine with a flag that picks one of
 * them.
 */
#include "framework/features/advertising/AdvertisingManagerBehaviour.h"

namespace Corvel::Scripts::Systems::AdvertisingSystem {

void AdvertisingManagerBehaviour::Initialize(std::function<void()> interstitialLoadAction,
                                             std::function<void()> rewardedAdLoadAction) {
    interstitialLoad = std::move(interstitialLoadAction);
    rewardedAdLoad = std::move(rewardedAdLoadAction);
}

// Each call starts a routine of its own and does not replace one still waiting, so two calls can
// lead to two loads.
void AdvertisingManagerBehaviour::LoadInterstitialWithDelay(float delay) { StartRoutine(CallAfter(delay, true)); }

void AdvertisingManagerBehaviour::LoadRewardedAdWithDelay(float delay) { StartRoutine(CallAfter(delay, false)); }

engine::Routine AdvertisingManagerBehaviour::CallAfter(float delay, bool interstitial) {
    co_await engine::WaitSeconds{delay};
    // Read when due: the handlers may have been replaced meanwhile.
    const auto& handler = interstitial ? interstitialLoad : rewardedAdLoad;
    // Initialize accepts empty functions, and calling one would throw.
    if (handler) handler();
}

} // namespace Corvel::Scripts::Systems::AdvertisingSystem
