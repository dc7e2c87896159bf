/*
 * Tests the game state's change event and the UI manager that shows one screen per state.
 * SetCurrentState raises the event only on a real change, and a UIManager answers it by switching
 * its screens on and off. Creating a manager sets the state to Menu, so the order in which
 * managers are built and states are set decides what is visible. The fixture keeps its own handler
 * on the same event and records what was raised.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "framework/services/GameStateManager.h"
#include "framework/services/UIManager.h"
#include "framework/services/UIScreen.h"
#include "support/HeadlessFixture.h"

namespace {
using Corvel::Scripts::Systems::GameStateSystem::GameState;
using Corvel::Scripts::Systems::GameStateSystem::GameStateManager;
using Corvel::Scripts::UI::UIManager;
using Corvel::Scripts::UI::UIScreen;
using engine::SceneObject;

class GameStateManagerTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Registered before the test body runs, so the states set by managers built later are
        // recorded as well.
        GameStateManager::OnGameStateChange().Add([this](GameState s) { raised.push_back(s); });
    }
    std::vector<GameState> raised;
};

TEST_F(GameStateManagerTest, AnnouncesEveryChangeAndNothingForTheCurrentState) {
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::None);
    GameStateManager::SetCurrentState(GameState::None);
    GameStateManager::SetCurrentState(GameState::Game);
    GameStateManager::SetCurrentState(GameState::Game);
    GameStateManager::SetCurrentState(GameState::LevelFailed);
    EXPECT_EQ(raised, (std::vector<GameState>{GameState::Game, GameState::LevelFailed}));
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::LevelFailed);
}

/// A UI root with screens for Menu, Game (authored switched off) and LevelComplete.
class UIManagerTest : public GameStateManagerTest {
protected:
    // Holds plain pointers, so dropping a Root destroys nothing; the objects go only through
    // SceneObject::Destroy.
    struct Root {
        SceneObject* object = nullptr;
        UIManager* manager = nullptr;
        std::vector<SceneObject*> screens;
    };
    Root Build(std::vector<std::pair<GameState, bool>> screens) {
        Root r;
        // The scope stays open until Build returns, so it spans the state being assigned after
        // AddComponent, the switching on or off of the screens and the adding of the manager.
        engine::ConstructionScope scope;
        r.object = SceneObject::Create("UI Root");
        auto* group = SceneObject::Create("Panels", &r.object->GetTransform());
        for (const auto& [state, on] : screens) {
            auto* o = SceneObject::Create("Screen", &group->GetTransform());
            o->AddComponent<UIScreen>()->state = state;
            o->SetActive(on);
            r.screens.push_back(o);
        }
        // Added last, when the screens below the root already have their states.
        r.manager = r.object->AddComponent<UIManager>();
        return r;
    }
    // Reads each screen's own switch, in the order the screens were passed to Build.
    static std::vector<bool> Shown(const Root& r) {
        std::vector<bool> out;
        for (auto* s : r.screens) out.push_back(s->ActiveSelf());
        return out;
    }
};

TEST_F(UIManagerTest, ShowsTheMenuWhenCreatedAndExactlyTheScreenOfEachState) {
    Root r = Build({{GameState::Menu, false}, {GameState::Game, false}, {GameState::LevelComplete, true}});
    EXPECT_EQ(r.manager->Screens().size(), 3u) << "screens switched off are found too";
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Menu);
    EXPECT_EQ(Shown(r), (std::vector<bool>{true, false, false}));

    GameStateManager::SetCurrentState(GameState::PreGame); // no screen: the menu stays
    EXPECT_EQ(Shown(r), (std::vector<bool>{true, false, false}));
    GameStateManager::SetCurrentState(GameState::Game);
    EXPECT_EQ(Shown(r), (std::vector<bool>{false, true, false}));
    GameStateManager::SetCurrentState(GameState::LevelComplete);
    EXPECT_EQ(Shown(r), (std::vector<bool>{false, false, true}));
}

// A duplicate state makes the manager give up as a whole: one message is logged, and the screens
// stay as built, with both Game screens on and Menu off, even after the state becomes Menu.
TEST_F(UIManagerTest, TwoScreensForOneStateLeaveTheManagerOutOfTheGameState) {
    engine::LogCapture log;
    Root r = Build({{GameState::Menu, false}, {GameState::Game, true}, {GameState::Game, true}});
    EXPECT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Count("Game"), 1);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::None) << "it does not set the menu";
    GameStateManager::SetCurrentState(GameState::Menu);
    EXPECT_EQ(Shown(r), (std::vector<bool>{false, true, true})) << "and does not listen";
}

TEST_F(UIManagerTest, ALaterManagerSetsTheMenuOnlyWhenTheStateMovedOn) {
    Build({{GameState::Menu, true}});
    Root later = Build({{GameState::Menu, false}, {GameState::Game, true}});
    // The first manager already made the state Menu, so setting it again raises nothing and this
    // root keeps the switches it was built with.
    EXPECT_EQ(Shown(later), (std::vector<bool>{false, true})) << "the state already was Menu";
    EXPECT_EQ(raised, (std::vector<GameState>{GameState::Menu}));

    // Moving to Game first makes the third manager's Menu a real change. It is announced, so the
    // second root, which had kept its built state, now follows along with the third.
    GameStateManager::SetCurrentState(GameState::Game);
    Root third = Build({{GameState::Menu, false}, {GameState::Game, true}});
    EXPECT_EQ(Shown(third), (std::vector<bool>{true, false}));
    EXPECT_EQ(Shown(later), (std::vector<bool>{true, false}));
}

TEST_F(UIManagerTest, DestroyedManagerStopsListening) {
    Root r = Build({{GameState::Menu, true}, {GameState::Game, false}});
    // The do-nothing handler, the test's and the manager's.
    EXPECT_EQ(GameStateManager::OnGameStateChange().Count(), 3u);
    SceneObject::Destroy(r.object);
    // The handler count is read only after a frame has run, which gives the destruction time to
    // take effect.
    Frames(1);
    EXPECT_EQ(GameStateManager::OnGameStateChange().Count(), 2u);
    // A change after the destruction must still reach the test's own handler.
    GameStateManager::SetCurrentState(GameState::Game);
    EXPECT_EQ(raised.back(), GameState::Game);
}
} // namespace
