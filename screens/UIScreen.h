#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenAnimation.h"

namespace Brindle::UI::Screen_System {

/// A panel of the UI canvas that opens and closes with the animations authored on its elements:
/// it switches on after `openDelay` and replays its entrance, and on closing plays the entrance
/// backwards and switches off once the longest flagged animation has had time to run back.
/// Delays run in unscaled time.
class UIScreen : public engine::Component {
public:
    /// The screen's own animations, gathered by GetAllTweens when the screen is authored.
    std::vector<engine::Ref<engine::TweenAnimation>> tweens;
    /// Seconds between an open request and the panel switching on.
    float openDelay = 0.2f;
    /// Seconds between a close request and the panel switching off; GetAllTweens derives it.
    float closeDelay = 0.3f;
    /// Raised at once when an open is requested.
    engine::Event<> onActivate;
    /// Raised at once when a close is requested.
    engine::Event<> onDeactivate;

    /// Requests the open (true) or closed (false) state; repeating the current request does nothing.
    void Toggle(bool isOn);
    /// Requests the opposite of the last request.
    void Toggle();
    /// True while the screen's own object is switched off (whatever its parents are).
    bool IsClosed() const;
    /// The last requested state.
    bool IsOn() const { return isOn; }

    /// Authoring: collects the animations flagged `usedByScreen` on this object and its
    /// descendants (active or not, nested screens left to themselves) and derives `closeDelay`.
    void GetAllTweens();

    /// Smallest closing delay, also when no animation needs longer to run back.
    static constexpr float MinimumCloseDelay = 0.3f;

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void Activate();
    void CompleteScreenTweens();

    bool isOn = false;
    engine::Tween objectDisabling;
    engine::Tween objectEnabling;
};

} // namespace Brindle::UI::Screen_System
