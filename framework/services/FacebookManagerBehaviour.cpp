#include "framework/services/FacebookManagerBehaviour.h"

#include "engine/core/Object.h"
#include "engine/platform/AnalyticsOutbox.h"
#include "engine/platform/FacebookSdk.h"

namespace Corvel::Scripts::Systems::AnalyticsSystem {

void FacebookManagerBehaviour::OnCreated() { Activate(); }

void FacebookManagerBehaviour::OnApplicationPause(bool paused) {
    // The OS may end a background app without notice: what the SDKs would send goes to disk now.
    if (paused)
        engine::AnalyticsOutbox::Sync();
    else
        Activate();
}

void FacebookManagerBehaviour::Activate() {
    if (isInitializing) return;
    auto& sdk = engine::FacebookSdk::Instance();
    if (sdk.IsInitialized()) {
        sdk.ActivateApp();
        return;
    }
    isInitializing = true;
    // The completion may come after this component is gone; the weak reference covers that.
    sdk.Init([self = engine::Ref<FacebookManagerBehaviour>(this)] {
        engine::FacebookSdk::Instance().ActivateApp();
        if (auto* behaviour = self.Get()) behaviour->isInitializing = false;
    });
}

} // namespace Corvel::Scripts::Systems::AnalyticsSystem
