/*
 * Feeds out-of-range JSON values to the settings records and checks both the log and the resulting
 * record. A table drives the first test: each row is written to a temporary asset, loaded as the
 * record type its asset name selects, and then judged by its own check. The second test does the
 * reverse, booting the game on its real assets and expecting no range report at all.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "framework/core/PoolingSettings.h"
#include "framework/services/CurrencySettings.h"
#include "game/crowds/CrowdSettings.h"
#include "game/level/LevelGenerationSettings.h"
#include "support/AssetDir.h"
#include "support/HeadlessFixture.h"

namespace {
using Corvel::Scripts::Systems::GameCurrencySystem::CurrencySettings;
using Corvel::Scripts::Systems::PoolingSystem::PoolingSettings;
using Kestrun::Scripts::Systems::Crowds::CrowdSettings;
using Kestrun::Scripts::Systems::LevelGeneration::LevelGenerationSettings;

// Values that once crashed the game or allocated until the kernel killed it. Each is reported
// with its file and field, and the record keeps its default.
TEST(SettingRanges, ValuesThatWouldCrashOrExhaustMemoryKeepTheDefault) {
    struct Case {
        const char* asset;
        const char* json;
        const char* field;
        std::function<bool()> keptDefault; // reads the record just loaded
    };
    // Holds whichever record type the current row loaded; the shared pointer still destroys it as
    // its real type. The casts below are valid only when a row's check uses the accessor that
    // matches its asset.
    std::shared_ptr<const void> loaded;
    auto level = [&] { return static_cast<const LevelGenerationSettings*>(loaded.get()); };
    auto crowd = [&] { return static_cast<const CrowdSettings*>(loaded.get()); };
    auto currency = [&] { return static_cast<const CurrencySettings*>(loaded.get()); };
    auto pools = [&] { return static_cast<const PoolingSettings*>(loaded.get()); };
    // A pair falls back as a whole: [-3, 2] gives (1, 4) although 2 alone would pass. In the pool
    // row only the amount falls back to 0, while the list entry itself stays, and the report names
    // it by index.
    const Case cases[] = {
        {"Level Generation Settings", R"({"maxTiles": -1})", "maxTiles", [&] { return level()->MaxTiles() == 5; }},
        {"Level Generation Settings", R"({"maxTiles": 0})", "maxTiles", [&] { return level()->MaxTiles() == 5; }},
        {"Level Generation Settings", R"({"enemyEncounters": [1, 1000000000]})", "enemyEncounters",
         [&] { return level()->EnemyEncounters() == glm::ivec2(1, 4); }},
        {"Level Generation Settings", R"({"enemyEncounters": [-3, 2]})", "enemyEncounters",
         [&] { return level()->EnemyEncounters() == glm::ivec2(1, 4); }},
        {"Level Generation Settings", R"({"tilesAhead": 18446744073709551615})", "tilesAhead",
         [&] { return level()->TilesAhead() == 2; }},
        {"Level Generation Settings", R"({"tileLength": 1e300})", "tileLength",
         [&] { return level()->TileLength() == 40; }},
        {"Crowd Settings", R"({"maxUnitCount": 1000000000})", "maxUnitCount",
         [&] { return crowd()->MaxUnitCount() == 200; }},
        {"Crowd Settings", R"({"radius": -0.5})", "radius", [&] { return crowd()->Radius() == 0.5f; }},
        {"Game Currency System/Default Currency", R"({"maxCurrencyElements": 1000000000})", "maxCurrencyElements",
         [&] { return currency()->MaxCurrencyElements() == 50; }},
        {"Game Currency System/Default Currency", R"({"maxCurrencyElements": -1})", "maxCurrencyElements",
         [&] { return currency()->MaxCurrencyElements() == 50; }},
        {"Pooling System/Settings", R"({"poolsSettings": [{"amount": 1000000000}]})", "poolsSettings[0].amount",
         [&] { return pools()->PoolsSettings().size() == 1 && pools()->PoolsSettings()[0].Amount() == 0; }},
    };
    for (const auto& c : cases) {
        // A new directory for every row, so no row can read a file written by an earlier one.
        testsupport::AssetDir assets;
        const std::string file = assets.Write(c.asset, c.json);
        // Capture has to begin before the load, since the reports are made while the record is
        // read.
        engine::LogCapture log;
        // A name without a branch of its own is loaded as CurrencySettings, so a row for another
        // record type needs a new branch here.
        const std::string asset = c.asset;
        if (asset == "Level Generation Settings")
            loaded = engine::Resources::LoadInstance<LevelGenerationSettings>(asset);
        else if (asset == "Crowd Settings")
            loaded = engine::Resources::LoadInstance<CrowdSettings>(asset);
        else if (asset == "Pooling System/Settings")
            loaded = engine::Resources::LoadInstance<PoolingSettings>(asset);
        else
            loaded = engine::Resources::LoadInstance<CurrencySettings>(asset);
        int reports = 0;
        // rfind with position 0 is a prefix test: the message must begin with the file and the
        // quoted field, and also contain "outside".
        for (const auto& message : log.Messages())
            if (message.rfind(file + ": field '" + c.field + "' ", 0) == 0 &&
                message.find("outside") != std::string::npos)
                ++reports;
        // Exactly one report: none would hide the bad value, and two would mean it was reported
        // twice.
        EXPECT_EQ(reports, 1) << c.json << ": " << (log.Messages().empty() ? "" : log.Messages()[0]);
        EXPECT_TRUE(c.keptDefault()) << c.json;
    }
}

// The shipped assets are inside every range: booting the game and loading its scene reads them all.
class SettingRangesOfTheGame : public testsupport::EngineFixture {};

TEST_F(SettingRangesOfTheGame, TheShippedAssetsAreInRange) {
    // Drops records that earlier tests may have loaded, so the boot reads the files again while
    // the log is being captured.
    engine::Resources::ClearCache();
    engine::LogCapture log;
    EnterGame();
    Frames(2);
    // Relies on the same word as the table test above. If the wording of range reports changes,
    // that test fails, while this one would pass without checking anything.
    for (const auto& message : log.Messages()) EXPECT_EQ(message.find("outside"), std::string::npos) << message;
}
} // namespace
