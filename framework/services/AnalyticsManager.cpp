/*
 * Routes analytics events to handlers grouped by role type. Subscribe files a handler under one
 * role; Deliver walks the roles of an event in the given order and calls their handlers, then logs
 * the event if debug mode is on.
 */
#include "framework/services/AnalyticsManager.h"

#include <map>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/resources/Resources.h"
#include "framework/core/CorvelResourcesPaths.h"

namespace Corvel::Scripts::Systems::AnalyticsSystem {
namespace {
using Handlers = engine::Event<const IAnalyticsEvent&>;

// Providers per role; std::map keeps references valid while a handler subscribes mid-delivery.
std::map<std::type_index, Handlers>& Subscribers() {
    static std::map<std::type_index, Handlers> subscribers;
    return subscribers;
}
} // namespace

void AnalyticsManager::Initialize() {
    engine::Statics::Register(&AnalyticsManager::Reset);
    settings = engine::Resources::Load<AnalyticsSettings>(Core::CorvelResourcesPaths::AnalyticsSettings);
}

void AnalyticsManager::Reset() {
    Subscribers().clear();
    settings = std::make_shared<AnalyticsSettings>();
}

void AnalyticsManager::Subscribe(std::type_index role, AnalyticsEventDelegate subscriber) {
    // Registered here as well as in Initialize, so handlers added before launch setup are also
    // covered by Reset.
    engine::Statics::Register(&AnalyticsManager::Reset);
    Subscribers()[role].Add(std::move(subscriber));
}

void AnalyticsManager::Deliver(const IAnalyticsEvent& eventData, std::initializer_list<std::type_index> roles) {
    auto& subscribers = Subscribers();
    for (const auto& role : roles) {
        // Using find avoids creating empty entries for roles without handlers. A handler filed
        // under two of the event's roles is called twice.
        auto it = subscribers.find(role);
        if (it != subscribers.end()) it->second.Invoke(eventData);
    }
    // Logged once per event, after the handlers, even when no role has a subscriber.
    if (settings->DebugMode()) DebugEvent(eventData);
}

std::string AnalyticsManager::DebugMessage(const IAnalyticsEvent& data) {
    std::string message = "Analytics Event Name: " + data.GetEventName() + "\nParameters:\n";
    for (const auto& [key, value] : data.GetEventParameters())
        message += "[" + key + "]: " + engine::AnalyticsValueText(value) + "\n";
    return message;
}

void AnalyticsManager::DebugEvent(const IAnalyticsEvent& data) { engine::Log::Info(DebugMessage(data)); }

} // namespace Corvel::Scripts::Systems::AnalyticsSystem
