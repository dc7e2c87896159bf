// The balancing report: roads worked out exactly by hand, and the verb over a small range.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <variant>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/BalanceCommand.h"
#include "app/RoadAnalysis.h"
#include "game/level/AdditionWall.h"
#include "game/level/EnemyTile.h"
#include "game/level/LevelGenerator.h"
#include "game/level/MultiplyWall.h"
#include "game/level/Road.h"
#include "game/level/WallTile.h"
#include "support/EngineOnlyFixture.h"

namespace {
using namespace Kestrun::Scripts::Systems::LevelGeneration;
using kestrun_app::RoadAnalysis;
using json = nlohmann::json;
namespace fs = std::filesystem;

struct Gate {
    char kind; // '+' or 'x'
    int value;
};
// Only 'x' is tested, so every other kind becomes an addition gate.
std::shared_ptr<Wall> MakeGate(Gate g) {
    if (g.kind == 'x') return std::make_shared<MultiplyWall>(g.value);
    return std::make_shared<AdditionWall>(g.value);
}
// Puts the given tiles between a start tile of 0 and a finish tile holding the giant's hit points.
// A pair becomes a wall with its first gate on the left, and a plain number an enemy crowd of that
// size.
Road Build(std::initializer_list<std::variant<std::pair<Gate, Gate>, int>> tiles, int giant) {
    Road road;
    road.tiles.push_back(std::make_shared<EnemyTile>(nullptr, TileType::Start, 0));
    for (const auto& t : tiles) {
        if (const auto* pair = std::get_if<std::pair<Gate, Gate>>(&t))
            road.tiles.push_back(std::make_shared<WallTile>(MakeGate(pair->first), MakeGate(pair->second)));
        else
            road.tiles.push_back(std::make_shared<EnemyTile>(nullptr, TileType::Crowd, std::get<int>(t)));
    }
    road.tiles.push_back(std::make_shared<EnemyTile>(nullptr, TileType::Finish, giant));
    return road;
}

// Checks the analysis against small roads whose every path can be followed by hand. The crowd
// starts as 1 unit, loses as many units as it meets, and needs at least one left after the giant
// to win.
TEST(RoadAnalysis, PathsWorkedOutByHand) {
    struct Case {
        const char* what;
        Road road;
        int maxUnits;
        // Each gate pair doubles the paths, so two pairs give 4. A path lost halfway still counts
        // with its later branches: in the second case the left gate fails at the enemy, yet both
        // of its continuations are among the 4.
        std::int64_t paths, winning;
        // Survivors of the best path and of the greedy one, 0 when it loses. In the second case
        // taking the larger crowd at each wall gives 4 over 2, then 12 over 6, which is also the
        // best path with 7 left.
        int best, greedy;
        // One entry per wall, 0 for the left gate and 1 for the right. When nothing wins, the
        // expected entry is still 0.
        std::vector<int> bestChoices;
    } cases[] = {
        // 1 + 15 = 16 beats a giant of 10 with 6 left; 1 × 4 = 4 does not.
        {"one pair", Build({std::pair{Gate{'+', 15}, Gate{'x', 4}}}, 10), 200, 2, 1, 6, 6, {0}},
        // Left: 2 against 2 is lost. Right: 4 − 2 = 2, then +10 → 12 − 5 = 7 or × 3 → 6 − 5 = 1.
        {"enemy between pairs",
         Build({std::pair{Gate{'x', 2}, Gate{'+', 3}}, 2, std::pair{Gate{'+', 10}, Gate{'x', 3}}}, 5),
         200,
         4,
         2,
         7,
         7,
         {1, 0}},
        // 1 × 5 = 5 is lost; 1 + 300 is held at the limit of 200, and 200 − 150 = 50.
        {"the unit limit", Build({std::pair{Gate{'x', 5}, Gate{'+', 300}}}, 150), 200, 2, 1, 50, 50, {1}},
        // No way through: 1 + 5 = 6 and 1 × 2 = 2 are both short of 6.
        {"nothing wins", Build({std::pair{Gate{'+', 5}, Gate{'x', 2}}}, 6), 200, 2, 0, 0, 0, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RoadAnalysis a = RoadAnalysis::Of(c.road, c.maxUnits);
        EXPECT_EQ(a.paths, c.paths);
        EXPECT_EQ(a.winningPaths, c.winning);
        EXPECT_EQ(a.best.survivors, c.best);
        EXPECT_EQ(a.best.choices, c.bestChoices);
        EXPECT_EQ(a.greedy.survivors, c.greedy);
        EXPECT_EQ(a.greedy.wins, c.greedy > 0);
    }
}

// Ties the generator to the analysis: a change to what it builds for level 1 breaks this test, and
// also the command tests below that expect the same numbers.
TEST(RoadAnalysis, LevelOneOfTheShippedRoad) {
    // The road of level 1 is "+15" or "x4" and a giant of 10.
    const RoadAnalysis a = RoadAnalysis::Of(LevelGenerator::GenerateRoad(1), 200);
    EXPECT_EQ(a.gatePairs, 1);
    EXPECT_EQ(a.winningPaths, 1);
    EXPECT_EQ(a.giantHitPoints, 10);
    EXPECT_EQ(a.best.survivors, 6);
    EXPECT_EQ(a.best.Coins(), 60);
}

// Reads the report's levels, one JSON document per line. A malformed line throws and so fails the
// test, while a missing file gives an empty list, which is why the size is asserted before a line
// is indexed.
std::vector<json> Lines(const fs::path& dir) {
    std::vector<json> out;
    std::ifstream f(dir / "levels.jsonl");
    for (std::string line; std::getline(f, line);) out.push_back(json::parse(line));
    return out;
}
// Runs the verb inside the test process and returns its exit code. The verb's own name goes in
// front, so callers pass only the options; normal output is dropped, and error output is handed
// back on request.
int Balance(std::vector<std::string> args, std::string* errText = nullptr) {
    std::ostringstream out, err;
    args.insert(args.begin(), "balance");
    const int code = kestrun_app::RunBalanceCommand(args, out, err);
    if (errText) *errText = err.str();
    return code;
}

// Runs the whole verb over levels 1 to 3, both ends included, and checks each kind of file it
// writes.
TEST(BalanceCommand, ASmallRangeGivesLinesSummaryChartsAndAPage) {
    testsupport::TempDir out;
    ASSERT_EQ(Balance({"--from", "1", "--to", "3", "--bots", "best,idle", "--jobs", "2", "--out", out.Str()}), 0);
    const auto lines = Lines(out.Path());
    ASSERT_EQ(lines.size(), 3u);
    // The first line must be level 1 even though two jobs share the work.
    EXPECT_EQ(lines[0]["level"], 1);
    EXPECT_EQ(lines[0]["paths"], 2);
    EXPECT_EQ(lines[0]["winningPaths"], 1);
    EXPECT_EQ(lines[0]["bots"]["best"]["result"], "win");
    EXPECT_EQ(lines[0]["bots"]["best"]["survivors"], 6) << "the bot gets what the road says";
    // The bot that plays the best path must end with the survivors the analysis worked out, on
    // every level of the range.
    for (const auto& l : lines) EXPECT_EQ(l["bots"]["best"]["survivors"], l["best"]["survivors"]) << l["level"];

    const json summary = json::parse(std::ifstream(out.Path() / "summary.json"));
    EXPECT_EQ(summary["levels"]["count"], 3);
    // The rate is a fraction, so 3 wins out of 3 levels give 1.0.
    EXPECT_EQ(summary["bots"]["best"]["winRate"], 1.0);
    EXPECT_TRUE(summary["greedyLoses"].empty());
    std::ifstream page(out.Path() / "index.html");
    const std::string html((std::istreambuf_iterator<char>(page)), {});
    for (const char* png :
         {"difficulty.png", "giant.png", "survivors.png", "coins.png", "duration.png", "survivors-histogram.png"}) {
        std::ifstream f(out.Path() / png, std::ios::binary);
        // A PNG file starts with one non-text byte followed by the letters PNG, so bytes 1 to 3
        // are compared. The zeroed buffer makes a missing or empty file fail the comparison.
        char magic[4] = {};
        f.read(magic, 4);
        EXPECT_EQ(std::string(magic + 1, 3), "PNG") << png;
        // The page has to mention each chart by its file name, not just have it lying beside it.
        EXPECT_NE(html.find(png), std::string::npos) << png;
    }
}

// Compares the parsed lines of a one-job and a three-job run in order, so a level written out of
// turn fails as much as a different value.
TEST(BalanceCommand, ResultsDoNotDependOnTheNumberOfJobs) {
    testsupport::TempDir one, three;
    ASSERT_EQ(Balance({"--from", "4", "--to", "7", "--bots", "best,right", "--jobs", "1", "--out", one.Str()}), 0);
    ASSERT_EQ(Balance({"--from", "4", "--to", "7", "--bots", "best,right", "--jobs", "3", "--out", three.Str()}), 0);
    EXPECT_EQ(Lines(one.Path()), Lines(three.Path()));
}

TEST(BalanceCommand, AnotherTuningChangesTheReport) {
    testsupport::TempDir assets, out;
    // Works on a copy of the assets, so the changed setting does not reach the other tests.
    fs::copy(KESTRUN_ASSETS_DIR, assets.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    {
        std::ifstream in(assets.Path() / "Crowd Settings.json");
        json crowd = json::parse(in);
        crowd["maxUnitCount"] = 8; // no crowd can outnumber level 1's giant of 10
        // The temporary stream is destroyed at the end of this statement, which writes the file
        // out before the command reads it.
        std::ofstream(assets.Path() / "Crowd Settings.json", std::ios::trunc) << crowd.dump();
    }
    ASSERT_EQ(Balance({"--from", "1", "--to", "1", "--bots", "best", "--jobs", "1", "--assets", assets.Str(), "--out",
                       out.Str()}),
              0);
    const auto lines = Lines(out.Path());
    ASSERT_EQ(lines.size(), 1u);
    // At level 1 the left gate gives 1 + 15 = 16, held at the limit of 8, and the right gate 1 × 4
    // = 4; both fall short of 10, so neither of the two paths wins.
    EXPECT_EQ(lines[0]["winningPaths"], 0);
    EXPECT_EQ(lines[0]["bots"]["best"]["result"], "lose");
    const json summary = json::parse(std::ifstream(out.Path() / "summary.json"));
    EXPECT_EQ(summary["bots"]["best"]["winRate"], 0.0);
    // The list holds level numbers, here the only level of the range.
    EXPECT_EQ(summary["greedyLoses"], json::array({1}));
}

// Each case breaks one rule of the command line, and all of them must end with exit code 2.
TEST(BalanceCommand, BadArgumentsAreRefusedOnOneLine) {
    const std::vector<std::vector<std::string>> cases = {
        {"--from", "1", "--to", "3"},                              // no --out
        {"--from", "3", "--to", "1", "--out", "x"},                // backwards
        {"--from", "1", "--from", "2", "--to", "3", "--out", "x"}, // repeated
        {"--from", "1", "--to", "3", "--bots", "best,bogus", "--out", "x"},
        {"--from", " 1", "--to", "3", "--out", "x"},
        {"--from", "1", "--to", "3", "--jobs", "0", "--out", "x"},
        {"--from", "1", "--to", "3", "--out", "x", "--frobnicate"},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_EQ(Balance(c, &err), 2) << c[0];
        // Exactly one line break means that the complaint is a single finished line, with no usage
        // text after it.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

} // namespace
