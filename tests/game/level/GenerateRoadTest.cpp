/*
 * Pins down the roads that LevelGenerator draws from a level number and settings, and the
 * arithmetic of the gates. Describe turns a road into a short text, so a whole road can be
 * compared with one string. Some tests use recorded roads, others check only the shape over many
 * levels. The order and number of random draws matter throughout, since one draw more or less
 * shifts all that follow.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "game/level/AdditionWall.h"
#include "game/level/EnemyTile.h"
#include "game/level/LevelGenerator.h"
#include "game/level/MultiplyWall.h"
#include "game/level/WallTile.h"

namespace {
using namespace Kestrun::Scripts::Systems::LevelGeneration;

// A road as text: S start, W<left>|<right> gate tile, C<n> enemy crowd, F<n> finish.
std::string Describe(const Road& road) {
    std::string out;
    for (const auto& tile : road.tiles) {
        if (!out.empty()) out += ' ';
        // The class of the tile picks the branch, and its type tag is then checked against it.
        // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
        if (auto* w = dynamic_cast<const WallTile*>(tile.get())) {
            EXPECT_EQ(tile->type, TileType::Wall);
            out += 'W';
            out += w->Walls()[0]->GetDisplayString();
            out += '|';
            out += w->Walls()[1]->GetDisplayString();
        } else if (auto* e = dynamic_cast<const EnemyTile*>(tile.get())) {
            EXPECT_TRUE(tile->type == TileType::Crowd || tile->type == TileType::Finish);
            // An EnemyTile serves both as a crowd on the way and as the finish, so only the tag
            // tells them apart.
            out += tile->type == TileType::Crowd ? 'C' : 'F';
            out += std::to_string(e->UnitCount());
        } else {
            EXPECT_EQ(tile->type, TileType::Start);
            out += "S";
        }
    }
    return out;
}

// In "S W+15|x4 F10" the start is followed by one gate tile, with +15 on the left and x4 on the
// right, and a finish of 10. Other default settings or another draw order would change these
// texts.
TEST(LevelGeneratorRoad, KnownLevelsGiveTheirRoads) {
    const LevelGenerationSettings settings; // the initial values
    struct Case {
        int level;
        const char* road;
    } cases[] = {
        {1, "S W+15|x4 F10"},
        {2, "S Wx2|x2 Wx3|+5 W+5|x3 Wx2|x2 C38 Wx2|x5 C17 Wx2|+10 Wx5|x2 F44"},
        {3, "S Wx5|+20 W+30|x3 F43"},
        {5, "S W+10|x3 W+30|x2 C39 W+25|+15 F17"},
    };
    for (const auto& c : cases) EXPECT_EQ(Describe(LevelGenerator::GenerateRoad(c.level, settings)), c.road) << c.level;
}

TEST(LevelGeneratorRoad, AGroupCanEndWithoutGateTiles) {
    // Level 94's last group draws no gate tile, so its second enemy meets the finish directly.
    const Road road = LevelGenerator::GenerateRoad(94, LevelGenerationSettings{});
    const std::string text = Describe(road);
    // Guards the subtraction below, which would wrap around for a text shorter than the seven
    // characters of "C59 F10".
    ASSERT_GE(text.size(), 7u);
    EXPECT_EQ(text.substr(text.size() - 7), "C59 F10") << text;
    int enemies = 0;
    for (const auto& tile : road.tiles) enemies += tile->type == TileType::Crowd;
    EXPECT_EQ(enemies, 2);
}

TEST(LevelGeneratorRoad, SameLevelGivesSameRoadAndNegativeLevelsMirrorPositive) {
    const LevelGenerationSettings settings;
    // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
    // It has no positive counterpart, so it tries the mirroring at its edge.
    for (int level : {0, 1, 17, 2147483647, -2147483647 - 1})
        EXPECT_EQ(Describe(LevelGenerator::GenerateRoad(level, settings)),
                  Describe(LevelGenerator::GenerateRoad(level, settings)));
    // This is the road recorded for level 5 above.
    EXPECT_EQ(Describe(LevelGenerator::GenerateRoad(-5, settings)), "S W+10|x3 W+30|x2 C39 W+25|+15 F17");
}

TEST(LevelGeneratorRoad, RoadsKeepTheirShapeOverManyLevels) {
    const LevelGenerationSettings settings;
    for (int level = -300; level <= 300; ++level) {
        const Road road = LevelGenerator::GenerateRoad(level, settings);
        // Fatal, because the lines below index into the list. The shortest road is a start, one
        // gate tile and a finish.
        ASSERT_GE(road.tiles.size(), 3u) << level;
        EXPECT_EQ(road.tiles.front()->type, TileType::Start) << level;
        EXPECT_EQ(road.tiles.back()->type, TileType::Finish) << level;
        // The first group always has a gate tile; enemies are never negative; the giant has 1 hp or more.
        EXPECT_EQ(road.tiles[1]->type, TileType::Wall) << level;
        int enemies = 0;
        for (const auto& tile : road.tiles) {
            if (auto* e = dynamic_cast<const EnemyTile*>(tile.get())) {
                EXPECT_GE(e->UnitCount(), tile->type == TileType::Finish ? 1 : 0) << level;
                enemies += tile->type == TileType::Crowd;
            }
        }
        // An enemy stands between two neighbouring groups, so three groups give two enemies.
        EXPECT_LE(enemies, 2) << level; // groups are drawn from 1 to 3
    }
}

TEST(LevelGeneratorRoad, OneEncounterGivesOneGroupAndNoEnemy) {
    LevelGenerationSettings settings;
    // The upper bound is normally left out of the draw, so the default of 1 and 4 gives one to
    // three groups. Equal bounds give that number itself.
    settings.enemyEncounters = {1, 1};
    for (int level = 0; level < 100; ++level) {
        const Road road = LevelGenerator::GenerateRoad(level, settings);
        ASSERT_GE(road.tiles.size(), 3u);
        EXPECT_EQ(road.tiles.front()->type, TileType::Start);
        EXPECT_EQ(road.tiles.back()->type, TileType::Finish);
        for (std::size_t i = 1; i + 1 < road.tiles.size(); ++i) EXPECT_EQ(road.tiles[i]->type, TileType::Wall) << level;
    }
}

TEST(LevelGeneratorRoad, EncountersWithXAboveYAreReportedAndDrawNoRoad) {
    engine::LogCapture log;
    LevelGenerationSettings settings;
    settings.enemyEncounters = {4, 1};
    // An inverted range yields an empty road and one message naming the field, so callers must be
    // ready for a road without tiles.
    EXPECT_TRUE(LevelGenerator::GenerateRoad(1, settings).tiles.empty());
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_NE(log.Messages()[0].find("enemyEncounters"), std::string::npos);
}

// GetAddition returns the units to add, not the new total. A gate of x4 on 16 units gives 64 - 16
// = 48, while an addition gate gives its number whatever the crowd. For x5 on 1000000000 the gain
// would be 4000000000, so the limit is returned.
TEST(Wall, AdditionAndDisplay) {
    struct Case {
        std::shared_ptr<Wall> wall;
        int crowd, addition;
        const char* label;
    } cases[] = {
        {std::make_shared<AdditionWall>(15), 16, 15, "+15"},
        {std::make_shared<AdditionWall>(15), 0, 15, "+15"},
        {std::make_shared<MultiplyWall>(4), 16, 48, "x4"},
        {std::make_shared<MultiplyWall>(3), 1, 2, "x3"},
        {std::make_shared<MultiplyWall>(2), 0, 0, "x2"},
        // A product past 32 bits is held at the limit instead of wrapping into a loss.
        {std::make_shared<MultiplyWall>(5), 1000000000, 2147483647, "x5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.wall->GetAddition(c.crowd), c.addition) << c.label << " on " << c.crowd;
        EXPECT_EQ(c.wall->GetDisplayString(), c.label);
    }
}

TEST(WallTile, DrawsTwoSamplesPerGateLeftFirst) {
    // Seed 0: the first unit draw is above 0.3, so the left gate multiplies by 2 + trunc(u * 4).
    auto random = std::make_shared<SubtractiveRandom>(0);
    // A second generator with the same seed repeats by hand the draws the tile makes, so it must
    // ask for them in the same order.
    SubtractiveRandom reference(0);
    const WallTile tile(random);
    std::string expected;
    for (int slot = 0; slot < 2; ++slot) {
        const double u = reference.NextDouble();
        if (!expected.empty()) expected += "|";
        // 0.3f widened to double is slightly more than 0.3. Comparing with a plain 0.3 could
        // choose the other kind of gate for a draw between the two.
        if (u > static_cast<double>(0.3f)) {
            expected += 'x';
            // The upper bound is excluded, so the factor is 2 to 5. The addition below is 5 times
            // a draw of 1 to 6, which gives 5 to 30.
            expected += std::to_string(reference.Next(2, 6));
        } else {
            expected += '+';
            expected += std::to_string(5 * reference.Next(1, 7));
        }
    }
    EXPECT_EQ(tile.Walls()[0]->GetDisplayString() + "|" + tile.Walls()[1]->GetDisplayString(), expected);
    EXPECT_EQ(random->NextRaw(), reference.NextRaw()); // exactly four draws were used
}

} // namespace
