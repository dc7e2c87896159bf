#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Kestrun::Scripts::Systems::Gameplay {
class GameController;
}
namespace Kestrun::Scripts::UI::Gameplay {
class DragInput;
}

namespace Kestrun::Content {

/// Level flow on bare presses, for builds without the screens: a press in the menu starts the
/// level and a press after a game over returns to the menu.
class QuickFlow : public engine::Component {
public:
    Scripts::Systems::Gameplay::GameController* gameController = nullptr;
    engine::Ref<Scripts::UI::Gameplay::DragInput> dragInput;

    /// Abandons a running level (the restart key).
    void Restart();

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void HandlePress();
};

} // namespace Kestrun::Content
