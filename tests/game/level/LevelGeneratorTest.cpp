/*
 * Drives a LevelGenerator in a headless scene and checks which tiles it lays out, when it drops
 * them and what it logs. The fixture's templates produce fake tiles that write their lifecycle
 * calls to one shared journal, so tests compare live positions as well as call order. Tiles stand
 * 40 apart along z; a test moves the target and then lets time pass, because the generator works
 * in timed passes. The last test checks TilePicker's lookup alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "game/level/LevelGenerator.h"
#include "game/level/TilePicker.h"
#include "support/HeadlessFixture.h"

namespace {
using namespace Kestrun::Scripts::Systems::LevelGeneration;

using Journal = std::vector<std::string>;

// Records what the generator does to it, with the forward position it was placed at.
template <class Base>
class FakeTile : public Base {
public:
    // Must be set before the first callback, as Write dereferences it unchecked; the fixture's
    // factory does so right after adding the component.
    Journal* journal = nullptr;
    const Tile* record = nullptr;
    void Initialize(const Tile& tile) override {
        record = &tile;
        Write("init");
    }
    void ResetData() override { Write("reset"); }

protected:
    void OnDestroyed() override { Write("destroyed"); }

private:
    void Write(const char* what) {
        // Truncation loses nothing at multiples of 40. The explicit this-> is required because
        // GetTransform comes from a base that depends on the template parameter.
        journal->push_back(std::string(what) + " " +
                           std::to_string(static_cast<int>(this->GetTransform().Position().z)));
    }
};
using FakeHolder = FakeTile<TileHolder>;
using FakeFinish = FakeTile<TileHolderFinish>;

// Leaves the start to each test, since the number passed decides the road: 1 gives 3 tiles, 2
// gives 11 and 3 gives 4.
class LevelGeneratorLayout : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        for (TileType type : {TileType::Start, TileType::Wall, TileType::Crowd})
            templates.push_back(MakeTemplate<FakeHolder>(TileTypeName(type)));
        templates.push_back(MakeTemplate<FakeFinish>("Finish"));
        target = engine::SceneObject::Create("Crowd");
        generator = engine::SceneObject::Create("Level Generator")->AddComponent<LevelGenerator>();
        const TileType types[] = {TileType::Start, TileType::Wall, TileType::Crowd, TileType::Finish};
        // Pairs by index, so types must keep the order in which templates was filled. The picker
        // gets raw pointers; the fixture keeps ownership.
        for (int i = 0; i < 4; ++i) generator->tileTemplates.templates.push_back({types[i], templates[i].get()});
        generator->Initialize(&target->GetTransform());
    }

    template <class Holder>
    std::unique_ptr<engine::Template> MakeTemplate(std::string name) {
        // The name is captured by value because the factory runs after this call has returned.
        return std::make_unique<engine::Template>(name, [this, name](engine::Transform* parent) {
            auto* object = engine::SceneObject::Create(name + " Tile", parent);
            object->AddComponent<Holder>()->journal = &journal;
            return object;
        });
    }

    void MoveTargetTo(float z) { target->GetTransform().SetPosition({0, 0, z}); }

    std::vector<int> ActivePositions() const {
        std::vector<int> out;
        for (const auto& tile : generator->ActiveTiles())
            out.push_back(static_cast<int>(tile->GetTransform().Position().z));
        return out;
    }

    Journal journal;
    std::vector<std::unique_ptr<engine::Template>> templates;
    engine::SceneObject* target = nullptr;
    LevelGenerator* generator = nullptr;
};

TEST_F(LevelGeneratorLayout, FirstPassLaysOutThreeTilesAtOnceWithTheirRecords) {
    generator->StartLevelGeneration(2);
    EXPECT_EQ(ActivePositions(), (std::vector<int>{0, 40, 80}));
    EXPECT_EQ(journal, (Journal{"init 0", "init 40", "init 80"}));
    const auto& road = generator->CurrentRoad()->tiles;
    for (std::size_t k = 0; k < 3; ++k) {
        auto* fake = dynamic_cast<FakeHolder*>(generator->ActiveTiles()[k].Get());
        ASSERT_NE(fake, nullptr);
        // Compares addresses: the tile gets the road's own record, not an equal copy.
        EXPECT_EQ(fake->record, road[k].get());
    }
    // 11 tiles of 40 make 440, known from the start, while the finish tile due at 400 is not laid
    // out yet.
    EXPECT_FLOAT_EQ(generator->FinishPoint(), 440.0f);
    EXPECT_EQ(generator->FinishTile(), nullptr);
}

TEST_F(LevelGeneratorLayout, LaysOutOneTilePerTileLengthAndRemovesTheOldestBeyondFive) {
    generator->StartLevelGeneration(2);
    Seconds(0.3);
    EXPECT_EQ(ActivePositions(), (std::vector<int>{0, 40, 80}));

    // Passing 0 wants the tile at 120; passes run every 0.1 s, not every frame.
    MoveTargetTo(0.5f);
    // Five frames at 60 a second last 0.083 s, short of the next pass; two more make 0.117 s and
    // reach it.
    Frames(5);
    EXPECT_EQ(ActivePositions().size(), 3u);
    Frames(2);
    EXPECT_EQ(ActivePositions(), (std::vector<int>{0, 40, 80, 120}));

    // Standing exactly at 40 does not count as passing it, so there are still 4 tiles; 41 brings
    // the one at 160.
    MoveTargetTo(40);
    Seconds(0.3);
    EXPECT_EQ(ActivePositions().size(), 4u);
    MoveTargetTo(41);
    Seconds(0.15);
    EXPECT_EQ(ActivePositions(), (std::vector<int>{0, 40, 80, 120, 160}));

    journal.clear();
    MoveTargetTo(81);
    Seconds(0.15);
    EXPECT_EQ(ActivePositions(), (std::vector<int>{40, 80, 120, 160, 200}));
    // The sixth tile is initialised before the oldest is reset, and the reset comes before the
    // destruction.
    EXPECT_EQ(journal, (Journal{"init 200", "reset 0", "destroyed 0"}));
}

TEST_F(LevelGeneratorLayout, ShortRoadIsLaidOutWholeAndTheRoutineEndsAtTheNextPass) {
    generator->StartLevelGeneration(1);
    EXPECT_EQ(ActivePositions(), (std::vector<int>{0, 40, 80}));
    EXPECT_EQ(generator->FinishTile(), dynamic_cast<TileHolderFinish*>(generator->ActiveTiles()[2].Get()));
    // Rules out a match of two nulls above, which a failed cast would allow.
    EXPECT_NE(generator->FinishTile(), nullptr);
    EXPECT_FLOAT_EQ(generator->FinishPoint(), 120.0f);
    // The whole road is out, but the routine finds that only on its next pass.
    EXPECT_TRUE(generator->IsLayingOut());
    Seconds(0.15);
    EXPECT_FALSE(generator->IsLayingOut());
    MoveTargetTo(1000);
    Seconds(0.5);
    EXPECT_EQ(ActivePositions(), (std::vector<int>{0, 40, 80}));
}

TEST_F(LevelGeneratorLayout, TargetFarAheadLaysOutTheRestInOnePassAndKeepsTheNewestFive) {
    generator->StartLevelGeneration(2);
    // Beyond the road's end, so one pass lays out the 8 remaining tiles and stops at the last
    // record.
    MoveTargetTo(1e9f);
    Seconds(0.15);
    EXPECT_EQ(ActivePositions(), (std::vector<int>{240, 280, 320, 360, 400}));
    EXPECT_EQ(generator->SpawnedTileCount(), 11);
    ASSERT_NE(generator->FinishTile(), nullptr);
    EXPECT_EQ(static_cast<int>(generator->FinishTile()->GetTransform().Position().z), 400);
}

TEST_F(LevelGeneratorLayout, ResetRemovesEveryTileOldestFirstAfterResettingIt) {
    generator->StartLevelGeneration(1);
    journal.clear();
    generator->ResetGeneration();
    EXPECT_TRUE(generator->ActiveTiles().empty());
    EXPECT_EQ(generator->FinishTile(), nullptr);
    EXPECT_FALSE(generator->IsLayingOut());
    EXPECT_EQ(generator->SpawnedTileCount(), 0);
    EXPECT_FLOAT_EQ(generator->FinishPoint(), 120.0f); // kept until the next start
    Frames(1);
    EXPECT_EQ(journal, (Journal{"reset 0", "reset 40", "reset 80", "destroyed 0", "destroyed 40", "destroyed 80"}));

    journal.clear();
    // A reset with nothing laid out must touch no tile.
    generator->ResetGeneration();
    Frames(1);
    EXPECT_TRUE(journal.empty());

    generator->StartLevelGeneration(3);
    EXPECT_EQ(ActivePositions(), (std::vector<int>{0, 40, 80}));
    EXPECT_FLOAT_EQ(generator->FinishPoint(), 160.0f);
}

TEST_F(LevelGeneratorLayout, ResetStopsTheLayout) {
    generator->StartLevelGeneration(2);
    generator->ResetGeneration();
    // A running routine would answer this with tiles up to 280.
    MoveTargetTo(200);
    Seconds(0.5);
    EXPECT_TRUE(generator->ActiveTiles().empty());
}

TEST_F(LevelGeneratorLayout, MissingTemplateIsReportedAndStopsTheLayoutAtThatTile) {
    // Index 1 follows the order in SetUp. The second tile of this road is a Wall, so only the
    // Start tile at 0 gets laid out.
    generator->tileTemplates.templates.erase(generator->tileTemplates.templates.begin() + 1); // no Wall
    engine::LogCapture log;
    generator->StartLevelGeneration(1);
    EXPECT_EQ(ActivePositions(), (std::vector<int>{0}));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Tile type Wall is not present in the template list"}));
    EXPECT_FALSE(generator->IsLayingOut());
    MoveTargetTo(200);
    Seconds(0.5);
    EXPECT_EQ(ActivePositions(), (std::vector<int>{0}));
}

TEST_F(LevelGeneratorLayout, TemplateWithoutTileHolderIsReported) {
    engine::Template bare("Bare",
                          [](engine::Transform* parent) { return engine::SceneObject::Create("Bare", parent); });
    // Index 0 is Start, the road's first tile, so the failure leaves no active tile at all.
    generator->tileTemplates.templates[0].tileTemplate = &bare;
    engine::LogCapture log;
    generator->StartLevelGeneration(1);
    EXPECT_TRUE(generator->ActiveTiles().empty());
    EXPECT_EQ(log.Count("has no TileHolder"), 1);
    Frames(1);
    EXPECT_EQ(engine::SceneObject::Find("Bare"), nullptr);
}

TEST(TilePicker, ReturnsTheFirstMatchAndReportsAMissingType) {
    // Null factories suffice because only addresses are compared and nothing is instantiated.
    engine::Template a("A", nullptr), b("B", nullptr);
    TilePicker picker;
    picker.templates = {{TileType::Wall, &a}, {TileType::Wall, &b}, {TileType::Start, &b}};
    EXPECT_EQ(picker.GetTemplate(TileType::Wall), &a);
    EXPECT_EQ(picker.GetTemplate(TileType::Start), &b);
    engine::LogCapture log;
    EXPECT_EQ(picker.GetTemplate(TileType::Crowd), nullptr);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Tile type Crowd is not present in the template list"}));
}

} // namespace
