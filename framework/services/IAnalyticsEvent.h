#pragma once
#include <string>

#include "engine/platform/AnalyticsParameters.h"
#include "framework/services/AnalyticsRoles.h"

namespace Corvel::Scripts::Systems::AnalyticsSystem {

/// The role of every analytics event: a name and its parameters in a fixed order. An event type
/// lists its roles in `Roles`, in declaration order; SendEvent delivers to the providers
/// subscribed for those roles.
class IAnalyticsEvent {
public:
    using Roles = AnalyticsRoles<IAnalyticsEvent>;
    virtual ~IAnalyticsEvent() = default;

    virtual std::string GetEventName() const = 0;
    /// A new parameter list, in the order the services receive it.
    virtual engine::AnalyticsParameters GetEventParameters() const = 0;
};

} // namespace Corvel::Scripts::Systems::AnalyticsSystem
