/*
 * Checks tiles built from content templates: the enemy tile's crowd and the finish tile's giant
 * and chest; a last test covers the camera's background colour. A record passed to Initialize
 * fills a tile, ResetData empties its crowd, and destruction follows the reset so that pooled
 * units are back before their tile goes. Results are read from the crowd, the giant, the chest's
 * animator and the unit pool.
 */
#include <gtest/gtest.h>

#include "content/Templates.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "framework/core/PoolingManager.h"
#include "game/crowds/Giant.h"
#include "game/crowds/Unit.h"
#include "game/flow/GameData.h"
#include "game/level/CameraColorSetter.h"
#include "game/level/Chest.h"
#include "game/level/EnemyTile.h"
#include "game/level/TileHolderCrowd.h"
#include "game/level/TileHolderFinish.h"
#include "support/CrowdScene.h"

namespace {
using namespace Kestrun::Scripts::Systems::LevelGeneration;
using Corvel::Scripts::Systems::PoolingSystem::PoolingManager;
using Kestrun::Scripts::Systems::Crowds::Unit;
using Kestrun::Scripts::Systems::Gameplay::GameData;

class TileHolderTest : public testsupport::CrowdFixture {
protected:
    TileHolderCrowd* MakeCrowdTile() {
        return engine::Template::Find(Kestrun::Content::Templates::CrowdTile)
            ->Instantiate()
            ->GetComponent<TileHolderCrowd>();
    }
    // Counts the units held in the pool for the settings' unit template; it rises when a crowd
    // gives units back.
    static int PoolSize() {
        return PoolingManager::GetPoolSize<Unit>(GameData::GameSettings().CrowdSettings().unitTemplate);
    }
};

TEST_F(TileHolderTest, AnEnemyTileFillsItsCrowdWithTheRecordsUnits) {
    for (int units : {0, 1, 23}) {
        SCOPED_TRACE(units);
        TileHolderCrowd* tile = MakeCrowdTile();
        tile->Initialize(EnemyTile(nullptr, TileType::Crowd, units));
        EXPECT_EQ(tile->crowd->UnitCount(), units);
        EXPECT_EQ(tile->crowd->PointIndexByUnit().Count(), static_cast<std::size_t>(units));
        EXPECT_TRUE(tile->crowd->Owner().CompareTag("Enemy"));
    }
}

TEST_F(TileHolderTest, RemovingAnEnemyTileReturnsItsUnitsFirst) {
    TileHolderCrowd* tile = MakeCrowdTile();
    tile->Initialize(EnemyTile(nullptr, TileType::Crowd, 9));
    Frames(1);
    // Taken after the crowd is filled, so the 9 returning units show as a difference, whatever the
    // pool held before.
    const int pooled = PoolSize();
    // A Ref turns false once its object is destroyed; it is taken now because the crowd can't be
    // reached after the tile has gone.
    engine::Ref<engine::SceneObject> deathFx(&tile->crowd->UnitDeathFx()->Owner());
    tile->ResetData();
    EXPECT_EQ(tile->crowd->UnitCount(), 0);
    EXPECT_EQ(PoolSize(), pooled + 9);
    engine::SceneObject::Destroy(&tile->Owner());
    Frames(1);
    EXPECT_FALSE(deathFx) << "the crowd's death effect goes with it";
    EXPECT_EQ(PoolSize(), pooled + 9) << "the returned units outlive the tile";
}

TEST_F(TileHolderTest, TheFinishTileArmsItsGiantAndOpensItsChestOnReward) {
    TileHolderFinish* tile = MakeFinishTile({0, 0, 0});
    int current = -1, delta = -1;
    // Subscribed before Initialize to catch the change it raises: from 0 to 14, so count and
    // difference are both 14.
    tile->giant->OnUnitCountChange.Add([&](int c, int d) {
        current = c;
        delta = d;
    });
    tile->Initialize(EnemyTile(nullptr, TileType::Finish, 14));
    EXPECT_EQ(tile->giant->TotalHp(), 14);
    EXPECT_EQ(tile->giant->CurrentHp(), 14);
    EXPECT_FALSE(tile->giant->IsDead());
    EXPECT_EQ(current, 14);
    EXPECT_EQ(delta, 14);
    ASSERT_NE(tile->chest, nullptr);
    EXPECT_FALSE(tile->chest->anim->GetBool(Chest::IsOpen));
    int opened = 0;
    tile->chest->onOpen.Add([&opened] { ++opened; });
    tile->ActivateReward();
    EXPECT_TRUE(tile->chest->anim->GetBool(Chest::IsOpen));
    // The hook is called from the animation, so time has to pass before the count is read.
    Seconds(1);
    EXPECT_EQ(opened, 1) << "the opening animation calls the chest's hook once";
}

TEST_F(TileHolderTest, TheCameraBackgroundKeepsTheFogColour) {
    engine::SceneObject* object = engine::SceneObject::Create("Camera");
    auto* camera = object->AddComponent<engine::Camera>();
    // Added after the camera, because it looks for one on its own object and the result is checked
    // straight away.
    auto* setter = object->AddComponent<CameraColorSetter>();
    EXPECT_EQ(setter->camera, camera) << "found on its own object";
    // Overwritten on purpose: the setter must restore the fog colour within a frame.
    camera->backgroundColor = engine::Color(0, 0, 0, 1);
    Frames(1);
    EXPECT_EQ(camera->backgroundColor, GameData::GameSettings().EnvironmentSettings().FogColor());
}

} // namespace
