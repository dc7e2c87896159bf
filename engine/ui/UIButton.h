#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/ClickEventSource.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

/// A standard pressable button: a press followed by its release is a click, while `interactable`
/// holds at both ends (a button switched off mid-press never clicks).
class UIButton : public Component, public PointerHandler, public ClickEventSource {
public:
    bool interactable = true;
    Event<> onClick;

    Event<>& OnClickEvent() override { return onClick; }
    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

private:
    bool pressed_ = false;
};

} // namespace engine
