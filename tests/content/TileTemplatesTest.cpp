#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Bot.h"
#include "app/HeadlessGame.h"
#include "content/GameScene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/EventSystem.h"
#include "game/crowds/Crowd.h"
#include "game/crowds/Giant.h"
#include "game/crowds/UserCrowdController.h"
#include "game/flow/GameController.h"
#include "game/flow/GameOverState.h"
#include "game/level/LevelGenerator.h"
#include "game/level/TileHolderCrowd.h"
#include "game/level/TileHolderFinish.h"
#include "support/HeadlessFixture.h"

namespace {
using namespace Kestrun::Scripts::Systems;

struct Outcome {
    bool won = false;
    int coins = 0;
    bool giantDied = false;
};

// Plays the saved level with a finger that keeps pushing toward one side, so the crowd holds
// that edge of its band from the start to the end. Every frame it checks that the crowd never
// gets past an enemy crowd that still has units, nor past a living giant.
Outcome HoldEdge(int level, float side) {
    kestrun_app::HeadlessGame game("", &level);
    game.Frame();
    kestrun_app::Bot(kestrun_app::Bot::Mode::Idle).Tap();
    const auto& scene = Kestrun::Content::GameScene::Current();
    glm::vec2 finger(static_cast<float>(engine::Screen::Width()) * 0.5f,
                     static_cast<float>(engine::Screen::Height()) * 0.6f);
    game.GetEngine().Input().PointerDown(1, finger);
    Outcome out;
    for (int frame = 0; frame < 120 * 60; ++frame) {
        finger.x += side * 12.0f;
        game.GetEngine().Input().PointerMove(1, finger);
        game.Frame();
        const float z = scene.playerCrowd->GetTransform().Position().z;
        for (const auto& ref : scene.levelGenerator->ActiveTiles()) {
            if (const auto* enemy = dynamic_cast<const LevelGeneration::TileHolderCrowd*>(ref.Get())) {
                if (enemy->crowd->UnitCount() > 0 && z > enemy->crowd->GetTransform().Position().z) {
                    ADD_FAILURE() << "level " << level << " side " << side << ": walked past an enemy of "
                                  << enemy->crowd->UnitCount();
                    return out;
                }
            } else if (const auto* finish = dynamic_cast<const LevelGeneration::TileHolderFinish*>(ref.Get())) {
                out.giantDied = finish->giant->IsDead();
                if (!finish->giant->IsDead() && z > finish->giant->GetTransform().Position().z) {
                    ADD_FAILURE() << "level " << level << " side " << side << ": walked past a living giant";
                    return out;
                }
            }
        }
        if (auto* over = dynamic_cast<Gameplay::GameOverState*>(scene.gameController->CurrentState().get())) {
            out.won = over->PlayerWon;
            out.coins = over->Reward.CoinCount;
            EXPECT_LT(std::abs(scene.playerCrowd->GetTransform().Position().x), 7.01f);
            EXPECT_GT(std::abs(scene.playerCrowd->GetTransform().Position().x), 6.9f) << "the crowd left its edge";
            return out;
        }
    }
    ADD_FAILURE() << "level " << level << " side " << side << " did not end";
    return out;
}

TEST(TileTemplates, ACrowdHoldingEitherEdgeMeetsEveryEnemyAndTheGiant) {
    // Level 1: (+15 | x4), then a giant of 10. The left edge brings 16 units and wins with 6;
    // the right edge brings 4, which the giant beats.
    const Outcome left = HoldEdge(1, -1);
    EXPECT_TRUE(left.won);
    EXPECT_EQ(left.coins, 60);
    EXPECT_TRUE(left.giantDied);
    const Outcome right = HoldEdge(1, +1);
    EXPECT_FALSE(right.won);
    EXPECT_EQ(right.coins, 0);
    EXPECT_FALSE(right.giantDied);
    // Roads with enemy crowds; on level 94 an enemy stands on the tile right before the giant's.
    for (int level : {5, 94})
        for (float side : {-1.0f, 1.0f}) {
            const Outcome o = HoldEdge(level, side);
            EXPECT_EQ(o.won, o.giantDied) << "level " << level << " side " << side;
        }
}

// Wherever a one-unit crowd (the smallest volume) runs across a gate pair, it passes exactly one
// gate: level 1's pair is (+15 | x4), so it ends with 16 or 4 units, never 1, 19 or 64.
TEST(TileTemplates, AGatePairCoversTheWholeBand) {
    for (float x : {-7.0f, -3.9f, -0.2f, 0.0f, 0.2f, 3.9f, 7.0f}) {
        const int level = 1;
        kestrun_app::HeadlessGame game("", &level);
        game.Frame();
        kestrun_app::Bot(kestrun_app::Bot::Mode::Idle).Tap();
        game.Frame();
        const auto& scene = Kestrun::Content::GameScene::Current();
        scene.playerCrowd->GetTransform().SetPosition({x, 0, 50});
        for (int i = 0; i < 90; ++i) game.Frame();
        ASSERT_GT(scene.playerCrowd->GetTransform().Position().z, 62.0f) << "the crowd ran past the gates";
        const int units = scene.playerCrowd->GetCrowd()->UnitCount();
        // Within a unit of the seam the crowd touches both gates, and the first one it meets counts.
        const bool either = std::abs(x) < 1.0f;
        EXPECT_TRUE(units == (x < 0 ? 16 : 4) || (either && (units == 16 || units == 4)))
            << units << " units after the gates at x " << x;
    }
}

// The slabs of every laid-out tile, and the run-up behind the start, must join into one road
// whatever the tile length; the gates, enemies, giant, finish line and chest stand on their tile.
TEST(TileTemplates, ALongerTileLengthLeavesNoHolesInTheRoad) {
    testsupport::TempDir assets;
    std::filesystem::copy(engine::Resources::Root(), assets.Path(), std::filesystem::copy_options::recursive);
    const auto file = assets.Path() / "Level Generation Settings.json";
    nlohmann::json settings = nlohmann::json::parse(std::ifstream(file));
    const float length = 60;
    settings["tileLength"] = length;
    std::ofstream(file, std::ios::trunc) << settings.dump();
    const std::string previousRoot = engine::Resources::Root();
    engine::Resources::SetRoot(assets.Str());
    engine::Resources::ClearCache();
    {
        const int level = 2;
        kestrun_app::HeadlessGame game("", &level);
        game.Frame();
        const auto& scene = Kestrun::Content::GameScene::Current();
        ASSERT_EQ(scene.levelGenerator->FinishPoint(), 11 * length);
        // Lay out the whole road by carrying the crowd along it.
        float covered = 0; // the run-up ends where the first tile starts
        for (float z = 0; z < scene.levelGenerator->FinishPoint(); z += length * 0.5f) {
            scene.playerCrowd->GetTransform().SetPosition({0, 0, z});
            for (int i = 0; i < 10; ++i) game.Frame();
            for (const auto& ref : scene.levelGenerator->ActiveTiles()) {
                const auto* tile = ref.Get();
                const float start = tile->GetTransform().Position().z;
                for (const auto* part : tile->Owner().GetComponentsInChildren<engine::MeshRenderer>(true)) {
                    const glm::vec3 at = part->GetTransform().Position();
                    EXPECT_GT(at.z, start) << part->Owner().Name() << " stands off its tile";
                    EXPECT_LT(at.z, start + length) << part->Owner().Name() << " stands off its tile";
                    if (part->Owner().Name() == "Road") {
                        const glm::vec3 size = part->GetTransform().LossyScale(); // a unit box
                        EXPECT_LE(at.z - size.z * 0.5f, covered + 0.01f) << "a hole in the road before " << start;
                        covered = std::max(covered, at.z + size.z * 0.5f);
                    }
                }
            }
        }
        EXPECT_GE(covered, scene.levelGenerator->FinishPoint() - 0.01f);
    }
    engine::Resources::SetRoot(previousRoot);
    engine::Resources::ClearCache();
}

} // namespace
