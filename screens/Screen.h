#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenAnimation.h"

namespace Brindle::UI::Screen_System {

/// The plain panel: opens after 0.2 s playing its animations forward, closes after 0.3 s playing
/// them backwards at once. No state check, no callbacks, and pending steps are never cancelled.
class Screen : public engine::Component {
public:
    /// Every animation on the active descendants, gathered by GetAllTweens when authored.
    std::vector<engine::Ref<engine::TweenAnimation>> tweens;
    /// Authored: the screen starts closed.
    bool isClosed = false;

    static constexpr float OpenDelay = 0.2f;
    static constexpr float CloseDelay = 0.3f;

    void Toggle(bool isOn);
    /// Authoring: collects every animation on this object and its active descendants.
    void GetAllTweens();

protected:
    void OnCreated() override;

private:
    engine::Tween objectDisabling;
};

} // namespace Brindle::UI::Screen_System
