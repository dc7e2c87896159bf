/*
 * Connects the analytics events to the Facebook SDK: launch creates the companion component and
 * subscribes SendEvent, which passes on the name and parameters of what it receives.
 */
#include "framework/services/FacebookManager.h"

#include "engine/core/Statics.h"
#include "engine/platform/FacebookSdk.h"
#include "framework/core/CorvelCore.h"
#include "framework/services/AnalyticsManager.h"
#include "framework/services/FacebookManagerBehaviour.h"
#include "framework/services/IFacebookEvent.h"

namespace Corvel::Scripts::Systems::AnalyticsSystem {

void FacebookManager::Initialize() {
    // The static pointer does not notice the end of its component, so Reset is registered to clear
    // it.
    engine::Statics::Register(&FacebookManager::Reset);
    behaviour = Core::CorvelCore::InitializeManagerBehaviour<FacebookManagerBehaviour>();
    AnalyticsManager::Subscribe<IFacebookEvent>(&FacebookManager::SendEvent);
}

void FacebookManager::Reset() { behaviour = nullptr; }

void FacebookManager::SendEvent(const IAnalyticsEvent& data) {
    engine::FacebookSdk::Instance().LogAppEvent(data.GetEventName(), std::nullopt, data.GetEventParameters());
}

} // namespace Corvel::Scripts::Systems::AnalyticsSystem
