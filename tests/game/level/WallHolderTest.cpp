/*
 * Walks crowds through gate tiles and checks what a gate does to the unit count, the haptics and
 * its own and its neighbour's state. MakeWallTile turns two Wall records into a tile's left and
 * right gates, and RunThrough moves a crowd across one of them. A gate has two separate
 * conditions, active and visible: passing it ends both, while Deactivate, or passing its
 * neighbour, ends only the first. Tests call Activate directly where they need to prove that a
 * spent gate refuses a crowd by itself.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "content/Templates.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/render/WorldText.h"
#include "game/level/AdditionWall.h"
#include "game/level/MultiplyWall.h"
#include "game/level/TileHolderWall.h"
#include "game/level/WallHolder.h"
#include "game/level/WallTile.h"
#include "support/CrowdScene.h"

namespace {
using namespace Kestrun::Scripts::Systems::LevelGeneration;
using Kestrun::Scripts::Systems::Crowds::Crowd;

/// A gate tile from its template at the origin, its gates 20 ahead at x = -3.9 and 3.9.
class WallHolderTest : public testsupport::CrowdFixture {
protected:
    // The left record goes to wallHolders[0] and the right one to [1]. Both arguments are
    // consumed; a caller that needs its wall again passes a copy.
    TileHolderWall* MakeWallTile(std::shared_ptr<Wall> left, std::shared_ptr<Wall> right) {
        engine::SceneObject* object = engine::Template::Find(Kestrun::Content::Templates::WallTile)->Instantiate();
        auto* holder = object->GetComponent<TileHolderWall>();
        holder->Initialize(WallTile(std::move(left), std::move(right)));
        return holder;
    }
    /// Walks a crowd through the gate at `x` (as the run would: from short of it to past it).
    void RunThrough(Crowd* crowd, float x) {
        // The gate stands at z = 20. Stops short of it, on it and beyond it, with frames between,
        // let the contact be noticed; one jump from 14 to 30 could miss it.
        crowd->GetTransform().SetPosition({x, 0, 14});
        Frames(2);
        crowd->GetTransform().SetPosition({x, 0, 20});
        Frames(3);
        crowd->GetTransform().SetPosition({x, 0, 30});
        Frames(3);
    }
};

TEST_F(WallHolderTest, AGateChangesTheCrowdByItsAddition) {
    struct Case {
        std::shared_ptr<Wall> left;
        std::string label;
        int start, expected;
    } cases[] = {
        {std::make_shared<MultiplyWall>(4), "x4", 16, 64},
        {std::make_shared<AdditionWall>(15), "+15", 16, 31},
        {std::make_shared<MultiplyWall>(3), "x3", 150, 200}, // clamped at the unit limit
    };
    // 16 * 4 = 64 and 16 + 15 = 31; 150 * 3 = 450 is cut to 200. The right gate's +5 must not show
    // up in the results.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TileHolderWall* tile = MakeWallTile(c.left, std::make_shared<AdditionWall>(5));
        WallHolder* gate = tile->wallHolders[0];
        EXPECT_EQ(gate->text->text, c.label);
        EXPECT_TRUE(gate->IsActive());
        Crowd* crowd = MakeCrowd("Runner", {-3.9f, 0, 0}, "Player");
        crowd->AddUnits(c.start);
        // Drops pulses from the set-up, so the one counted below belongs to the gate, whatever the
        // number of units.
        haptics->Clear();
        RunThrough(crowd, -3.9f);
        EXPECT_EQ(crowd->UnitCount(), c.expected);
        EXPECT_FALSE(gate->IsActive());
        EXPECT_FALSE(gate->Owner().ActiveSelf()) << "a passed gate is hidden";
        EXPECT_EQ(Pulses(engine::HapticType::LightImpact), 1);
        // Clears the scene for the next case, which puts its crowd and tile at the same places;
        // the frame lets the destruction take effect.
        crowd->RemoveAllUnits();
        engine::SceneObject::Destroy(&crowd->Owner());
        engine::SceneObject::Destroy(&tile->Owner());
        Frames(1);
    }
}

TEST_F(WallHolderTest, APassedGateIgnoresEveryCrowdAfterwards) {
    TileHolderWall* tile = MakeWallTile(std::make_shared<AdditionWall>(10), std::make_shared<MultiplyWall>(2));
    WallHolder* gate = tile->wallHolders[0];
    Crowd* first = MakeCrowd("First", {-3.9f, 0, 0}, "Player");
    first->AddUnits(3);
    RunThrough(first, -3.9f);
    ASSERT_EQ(first->UnitCount(), 13);
    Crowd* second = MakeCrowd("Second", {-3.9f, 0, 0}, "Player");
    second->AddUnits(3);
    haptics->Clear();
    // The gate is hidden by now, so calling Activate directly is what shows the gate's own check.
    // A second use would give 23 and 13.
    gate->Activate(*first);
    gate->Activate(*second);
    EXPECT_EQ(first->UnitCount(), 13);
    EXPECT_EQ(second->UnitCount(), 3);
    EXPECT_TRUE(haptics->Played().empty()) << "no pulse from a passed gate";
}

// The template pairs the gates: passing one clears its neighbour, which stays on show.
TEST_F(WallHolderTest, PassingOneGateOfTheTemplateClearsItsNeighbour) {
    for (int taken : {0, 1}) {
        SCOPED_TRACE(taken == 0 ? "left" : "right");
        TileHolderWall* tile = MakeWallTile(std::make_shared<AdditionWall>(10), std::make_shared<AdditionWall>(20));
        WallHolder* passed = tile->wallHolders[static_cast<std::size_t>(taken)];
        WallHolder* neighbour = tile->wallHolders[static_cast<std::size_t>(1 - taken)];
        Crowd* crowd = MakeCrowd("Runner", {0, 0, 0}, "Player");
        crowd->AddUnits(1);
        int raised = 0;
        passed->onActivated.Add([&raised] { ++raised; });
        RunThrough(crowd, taken == 0 ? -3.9f : 3.9f);
        EXPECT_EQ(raised, 1);
        EXPECT_FALSE(neighbour->IsActive());
        EXPECT_TRUE(neighbour->Owner().ActiveSelf()) << "a cleared gate stays visible";
        haptics->Clear();
        const int count = crowd->UnitCount();
        // Still visible but cleared: the count stays at 11 after the left gate, 21 after the
        // right.
        neighbour->Activate(*crowd);
        EXPECT_EQ(crowd->UnitCount(), count);
        EXPECT_TRUE(haptics->Played().empty());
        crowd->RemoveAllUnits();
        engine::SceneObject::Destroy(&crowd->Owner());
        engine::SceneObject::Destroy(&tile->Owner());
        Frames(1);
    }
}

TEST_F(WallHolderTest, ATileWithFewerGatesThanTheRecordInitialisesOnlyThose) {
    engine::SceneObject* object = engine::SceneObject::Create("One Gate Tile");
    auto* tile = object->AddComponent<TileHolderWall>();
    engine::SceneObject* gateObject = engine::SceneObject::Create("Gate", &object->GetTransform());
    auto* gate = gateObject->AddComponent<WallHolder>();
    // Starts hidden so that the last check shows Initialize switching it on.
    gateObject->SetActive(false);
    tile->wallHolders = {gate};
    // Two walls for one gate: the left one, x5, is used and the right one is left over.
    tile->Initialize(WallTile(std::make_shared<MultiplyWall>(5), std::make_shared<AdditionWall>(25)));
    ASSERT_NE(gate->GetWall(), nullptr);
    EXPECT_EQ(gate->GetWall()->GetDisplayString(), "x5");
    EXPECT_TRUE(gate->IsActive());
    EXPECT_TRUE(gateObject->ActiveSelf()) << "initialising shows the gate";
}

TEST_F(WallHolderTest, DeactivateClearsWithoutHiding) {
    TileHolderWall* tile = MakeWallTile(std::make_shared<AdditionWall>(10), std::make_shared<AdditionWall>(20));
    WallHolder* gate = tile->wallHolders[1];
    // Done before the crowd arrives; with the gate active, 2 + 20 would give 22.
    gate->Deactivate();
    Crowd* crowd = MakeCrowd("Runner", {3.9f, 0, 0}, "Player");
    crowd->AddUnits(2);
    RunThrough(crowd, 3.9f);
    EXPECT_EQ(crowd->UnitCount(), 2);
    EXPECT_TRUE(gate->Owner().ActiveSelf());
}

} // namespace
