/*
 * Declares the presenter's links to the controller, buttons and screens, and the timing of its
 * ways back to the menu. The private keys and the pending reward hold what must last from one
 * state's step to the button press that ends it. It listens to the controller from OnEnabled to
 * OnDisabled, so a state change outside that span is not presented.
 */
#pragma once
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class UIImage;
class UIText;
} // namespace engine
namespace Brindle::UI::Screen_System {
class UIScreen;
}
namespace Kestrun::Scripts::Systems::Gameplay {
class GameController;
class ProgressChecker;
} // namespace Kestrun::Scripts::Systems::Gameplay
namespace Kestrun::Scripts::Systems::StateMachine {
class State;
}
namespace Kestrun::Scripts::UI::Elements {
class Button;
}

namespace Kestrun::Scripts::UI::Gameplay {

class DragInput;

/// Presents a level run on screen: follows the game controller's states, opens the menu, the
/// gameplay overlay, the win or lose screen, and brings the game back behind the transition.
class UIGameplayManager : public engine::Component {
public:
    // Seconds from a restart, out of the level or the lose screen, to the menu state.
    static constexpr float RestartDelay = 0.6f;
    static constexpr float ContinueTransitionDelay = 0.7f;
    // Counted from the same press as ContinueTransitionDelay and must stay above it: the
    // transition is asked to open at 0.7 s and to close at 1.1 s. The other way round, the close
    // would find it closed and do nothing, and the transition would then stay open.
    static constexpr float ContinueMenuDelay = 1.1f;

    engine::Ref<Systems::Gameplay::GameController> gameController;
    engine::Ref<DragInput> startButton;
    engine::Ref<Elements::Button> restartButton;
    engine::Ref<Elements::Button> continueButton;
    engine::Ref<Elements::Button> lostRestartButton;
    engine::Ref<engine::UIImage> progressFIll;
    engine::Ref<engine::UIText> rewardText;
    engine::Ref<Brindle::UI::Screen_System::UIScreen> menuScreen;
    engine::Ref<Brindle::UI::Screen_System::UIScreen> gameplayScreen;
    engine::Ref<Brindle::UI::Screen_System::UIScreen> winScreen;
    engine::Ref<Brindle::UI::Screen_System::UIScreen> loseScreen;
    engine::Ref<Brindle::UI::Screen_System::UIScreen> transition;

    void HandleGameStateChange(const std::shared_ptr<Systems::StateMachine::State>& state);

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void MenuStep();
    void GameplayStep(Systems::Gameplay::ProgressChecker* progress);
    void GameOverStep(bool playerWon, int coins);
    void StartAction();
    void RestartAction();
    void ContinueAction();
    void LostRestartAction();
    void BackToMenu();
    static void Attach(engine::Event<>& callback, engine::HandlerKey& key, std::function<void()> action);
    static void ClearFlowActions(engine::Event<>& callback, engine::HandlerKey& key);
    void Toggle(engine::Ref<Brindle::UI::Screen_System::UIScreen>& screen, bool on);

    engine::HandlerKey startKey, restartKey, continueKey, lostRestartKey;
    // Coins of the last win, kept until continue pays them.
    int pendingReward = 0;
};

} // namespace Kestrun::Scripts::UI::Gameplay
