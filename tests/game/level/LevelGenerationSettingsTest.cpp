/*
 * Checks that the shipped generation settings load without a message and that values out of range
 * are reported and replaced by their defaults. The first test reads the shipped record, while the
 * fixture points the resource root at a temporary folder and writes a small JSON file there for
 * each case. Loaded resources are cached, so the cache is cleared before each load that has to
 * read its file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "content/Program.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/flow/GameSettings.h"
#include "game/level/LevelGenerationSettings.h"
#include "support/HeadlessFixture.h"

namespace {
using Kestrun::Scripts::Systems::Gameplay::GameSettings;
using Kestrun::Scripts::Systems::LevelGeneration::LevelGenerationSettings;

// Designers tune the values; what must hold is that the shipped record loads without a complaint
// (the roads it draws are checked against their recorded output elsewhere).
TEST(LevelGenerationSettings, ShippedGameSettingsLoadCleanly) {
    // The shipped settings name the authored templates, so those must exist first.
    Kestrun::Content::Program::RegisterContent();
    // A record still in the cache would be returned without being read again, and the capture
    // below would then see nothing.
    engine::Resources::ClearCache();
    engine::LogCapture log;
    const auto& generation = engine::Resources::Load<GameSettings>("Game Settings")->LevelGenerationSettings();
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_GE(generation.MaxTiles(), 1);
    EXPECT_GT(generation.TileLength(), 0.0f);
    // The settings above are held by reference, so the cache is cleared only after their last use.
    engine::Resources::ClearCache();
}

class LevelGenerationSettingsAsset : public ::testing::Test {
protected:
    void SetUp() override {
        // The root is shared by the whole process. It is kept here so that TearDown can give it
        // back to the tests that follow.
        previousRoot = engine::Resources::Root();
        engine::Resources::SetRoot(dir.Str());
    }
    void TearDown() override { engine::Resources::SetRoot(previousRoot); }
    std::shared_ptr<const LevelGenerationSettings> LoadWith(const std::string& json) {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before it is loaded.
        std::ofstream(dir.Path() / "Level.json") << json;
        // Each case reuses the name "Level" and would otherwise get the record of the case before
        // it.
        engine::Resources::ClearCache();
        return engine::Resources::Load<LevelGenerationSettings>("Level");
    }
    testsupport::TempDir dir;
    std::string previousRoot;
};

TEST_F(LevelGenerationSettingsAsset, ValuesThatWouldBreakRoadsAreReportedAndKeepTheDefaults) {
    struct Case {
        const char* json;
        const char* field;
    } cases[] = {
        {R"({"enemyEncounters": [4, 1]})", "enemyEncounters"},
        {R"({"tileLength": 0})", "tileLength"},
        {R"({"tileLength": -40})", "tileLength"},
        {R"({"enemyLoss": 1})", "enemyLoss"},
        {R"({"enemyLoss": -0.1})", "enemyLoss"},
        {R"({"maxTiles": 0})", "maxTiles"},
        {R"({"maxTiles": -3})", "maxTiles"},
        {R"({"tilesAhead": -1})", "tilesAhead"},
    };
    for (const auto& c : cases) {
        engine::LogCapture log;
        const auto settings = LoadWith(c.json);
        ASSERT_EQ(log.Messages().size(), 1u) << c.json;
        EXPECT_NE(log.Messages()[0].find(c.field), std::string::npos) << log.Messages()[0];
        // All five fields are compared in each case, so one rejected value must not disturb the
        // others.
        EXPECT_EQ(settings->EnemyEncounters(), glm::ivec2(1, 4));
        EXPECT_EQ(settings->TileLength(), 40.0f);
        EXPECT_EQ(settings->EnemyLoss(), 0.2f);
        EXPECT_EQ(settings->MaxTiles(), 5);
        EXPECT_EQ(settings->TilesAhead(), 2);
    }
    engine::LogCapture log;
    // These values sit on or near the accepted edge. A loss of 0 passes while 1 is rejected above,
    // equal encounter bounds are allowed, and looking 0 tiles ahead is valid although at least one
    // tile must be kept.
    const auto fine = LoadWith(
        R"({"tileLength": 12.5, "enemyLoss": 0, "enemyEncounters": [2, 2], "maxTiles": 1, "tilesAhead": 0})");
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(fine->TileLength(), 12.5f);
    EXPECT_EQ(fine->EnemyEncounters(), glm::ivec2(2, 2));
    EXPECT_EQ(fine->MaxTiles(), 1);
    EXPECT_EQ(fine->TilesAhead(), 0);
}

} // namespace
