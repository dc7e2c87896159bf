/*
 * Brings the metrics SDK up at launch by instantiating its activation template, then passes each
 * event delivered for the IAppMetricaEvent marker on to the SDK with its name and parameters
 * unchanged.
 */
#include "framework/services/AppMetricaManager.h"

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/platform/AppMetricaActivation.h"
#include "engine/platform/AppMetricaSdk.h"
#include "framework/services/AnalyticsManager.h"
#include "framework/services/IAppMetricaEvent.h"

namespace Corvel::Scripts::Systems::AnalyticsSystem {

void AppMetricaManager::Initialize() {
    if (const engine::Template* activation = engine::Template::Find(engine::AppMetricaActivation::TemplatePath))
        activation->Instantiate();
    else
        engine::Log::Error(std::string("AppMetrica template \"") + engine::AppMetricaActivation::TemplatePath +
                           "\" not found; the SDK is not activated");
    // Reached even when the template is missing: the error is logged, and events are still handed
    // to the SDK object.
    AnalyticsManager::Subscribe<IAppMetricaEvent>(&AppMetricaManager::SendEvent);
}

void AppMetricaManager::SendEvent(const IAnalyticsEvent& data) {
    auto& sdk = engine::AppMetricaSdk::Instance();
    sdk.ReportEvent(data.GetEventName(), data.GetEventParameters());
    sdk.SendEventsBuffer();
}

} // namespace Corvel::Scripts::Systems::AnalyticsSystem
