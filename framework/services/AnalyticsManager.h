#pragma once
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

#include "framework/core/InvokeOnAppLaunch.h"
#include "framework/services/AnalyticsEventDelegate.h"
#include "framework/services/AnalyticsSettings.h"
#include "framework/services/IAnalyticsEvent.h"

namespace Corvel::Scripts::Systems::AnalyticsSystem {

/// The one entry point for analytics events: delivers each event to the providers subscribed
/// for its type's roles and, in debug mode, writes it to the log.
class AnalyticsManager {
public:
    static Core::LaunchInitialiser LaunchInitialiser() { return {"AnalyticsManager", &Initialize, {}}; }

    /// Delivers `eventData` for every role of T as written at the call (not the object's run-time
    /// type), in T's declaration order; within a role, handlers run in subscription order.
    template <class T>
    static void SendEvent(const T& eventData) {
        static_assert(std::is_base_of_v<IAnalyticsEvent, T>, "an analytics event");
        Deliver(eventData, typename T::Roles{});
    }

    /// Adds a handler for the marker role T. There is no unsubscribe.
    template <class T>
    static void Subscribe(AnalyticsEventDelegate subscriber) {
        Subscribe(std::type_index(typeid(T)), std::move(subscriber));
    }

    /// The log message of an event in debug mode (for tools and tests).
    static std::string DebugMessage(const IAnalyticsEvent& data);

private:
    static void Initialize();
    static void Reset();
    static void Subscribe(std::type_index role, AnalyticsEventDelegate subscriber);

    template <class T, class... Role>
    static void Deliver(const T& eventData, AnalyticsRoles<Role...>) {
        static_assert((std::is_base_of_v<Role, T> && ...), "an event type has each role it lists");
        Deliver(eventData, {std::type_index(typeid(Role))...});
    }
    static void Deliver(const IAnalyticsEvent& eventData, std::initializer_list<std::type_index> roles);
    static void DebugEvent(const IAnalyticsEvent& data);

    static inline std::shared_ptr<const AnalyticsSettings> settings = std::make_shared<AnalyticsSettings>();
};

} // namespace Corvel::Scripts::Systems::AnalyticsSystem
