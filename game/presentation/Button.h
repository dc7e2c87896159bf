#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/ClickEventSource.h"
#include "engine/ui/PointerEvents.h"

namespace Kestrun::Scripts::UI::Elements {

/// A push button: shrinks while pressed, springs back on release, and counts every release as a
/// click, also when the finger is lifted outside it.
class Button : public engine::Component, public engine::PointerHandler, public engine::ClickEventSource {
public:
    static constexpr float PressedScale = 0.9f;
    static constexpr float NormalScale = 1.0f;
    static constexpr float AnimationDuration = 0.3f;
    /// Overshoot of the OutBack ease of both scale tweens.
    static constexpr float Overshoot = 3.0f;
    /// Handlers OnClicked has room for without allocating.
    static constexpr std::size_t kClickHandlers = 4;

    Button();

    /// Raised on every click; starts holding a do-nothing handler. Listeners may clear it.
    engine::Event<> OnClicked;
    /// The object whose scale is animated; the button's own object when left empty.
    engine::Ref<engine::SceneObject> target;

    /// Raises OnClicked unless it is empty.
    virtual void OnClick();

    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;
    /// Raised on every click by a pointer, before OnClicked, for behaviours on the button's
    /// object such as its click sound; the flow clearing OnClicked leaves it be.
    engine::Event<>& OnClickEvent() override { return pointerClicked; }

    /// The running scale tween.
    const engine::Tween& ScaleTween() const { return tween; }

protected:
    void OnCreated() override;

private:
    void ScaleTo(float scale);
    engine::Tween tween;
    engine::Event<> pointerClicked;
};

} // namespace Kestrun::Scripts::UI::Elements
