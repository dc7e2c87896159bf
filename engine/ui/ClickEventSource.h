#pragma once
#include "engine/core/Event.h"

namespace engine {

/// The role of a standard UI button: a component that raises a click event. Behaviours on the same
/// object (click sounds, analytics) find it with GetComponent<ClickEventSource>() and hook the event.
class ClickEventSource {
public:
    virtual ~ClickEventSource() = default;
    virtual Event<>& OnClickEvent() = 0;
};

} // namespace engine
