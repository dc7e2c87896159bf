#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
class WorldText;
} // namespace engine
namespace Kestrun::Scripts::Systems::StateMachine {
class State;
}
namespace Kestrun::Scripts::UI::Gameplay {
class UIGameplayManager;
}

namespace Kestrun::Content {

/// Keeps the result screens clear. While a level's result is shown, the world's floating labels
/// (crowd counts, the giant's hit points, "+N" pop-ups) are hidden so none shows through the title,
/// and so are the gameplay overlay's level labels, which would show the next level's number while
/// the overlay closes over this one's result. All come back when the next state begins.
class EndScreenTidy : public engine::Component {
public:
    engine::Ref<Scripts::UI::Gameplay::UIGameplayManager> ui;

    void HandleGameStateChange(const std::shared_ptr<Scripts::Systems::StateMachine::State>& state);

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    static constexpr std::size_t kRoom = 256;
    void Restore();
    std::vector<engine::Ref<engine::WorldText>> hiddenLabels;
    std::vector<engine::Ref<engine::SceneObject>> hiddenObjects;
};

} // namespace Kestrun::Content
