/*
 * Starts the attribution SDK at launch with the key and identifier from its settings asset, then
 * forwards marked events with their parameters turned into texts.
 */
#include "framework/services/AppsFlyerManager.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "framework/services/AnalyticsManager.h"
#include "framework/services/AppsFlyerSettings.h"
#include "framework/services/IAppsFlyerEvent.h"

namespace Corvel::Scripts::Systems::AnalyticsSystem {

void AppsFlyerManager::Initialize() {
    const auto settings = engine::Resources::Load<AppsFlyerSettings>(AppsFlyerSettings::Path);
    // Name the field only: the key itself must never reach the log.
    if (settings->DevKey().empty())
        engine::Log::Error(std::string(AppsFlyerSettings::Path) + ": field 'devKey' is empty; attribution will fail");
    auto& sdk = engine::AppsFlyerSdk::Instance();
    // An empty key does not stop the launch: the SDK is still initialised and started with it.
    // InitSDK has to precede StartSDK, which works with the values handed over here.
    sdk.InitSDK(settings->DevKey(), settings->AppId());
    sdk.StartSDK();
    AnalyticsManager::Subscribe<IAppsFlyerEvent>(&AppsFlyerManager::SendEvent);
}

// Appends one pair per parameter as it walks them, so an event without parameters gives an empty
// list.
engine::AppsFlyerSdk::Values AppsFlyerManager::ToValues(const IAnalyticsEvent& data) {
    engine::AppsFlyerSdk::Values values;
    for (const auto& [key, value] : data.GetEventParameters())
        values.emplace_back(key, engine::AnalyticsValueText(value));
    return values;
}

void AppsFlyerManager::SendEvent(const IAnalyticsEvent& data) {
    engine::AppsFlyerSdk::Instance().SendEvent(data.GetEventName(), ToValues(data));
}

} // namespace Corvel::Scripts::Systems::AnalyticsSystem
