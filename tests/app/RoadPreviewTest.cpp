#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/OffscreenView.h"
#include "app/PreviewCommand.h"
#include "app/RoadPreview.h"
#include "content/Program.h"
#include "engine/resources/Resources.h"
#include "game/flow/GameSettings.h"
#include "game/level/LevelGenerator.h"
#include "game/level/WallTile.h"
#include "support/AssetDir.h"
#include "support/HeadlessFixture.h"

namespace {
using kestrun_app::RoadPreview;
using namespace Kestrun::Scripts::Systems;

std::vector<const RoadPreview::Mark*> Marks(const RoadPreview::Shot& shot, const std::string& what) {
    std::vector<const RoadPreview::Mark*> found;
    for (const auto& m : shot.marks)
        if (m.what == what) found.push_back(&m);
    return found;
}

// How many pixels within `radius` of a point have `channel` (0 r, 1 g, 2 b) clearly above both others.
int Dominant(const engine::Image& image, glm::vec2 at, int radius, int channel) {
    int count = 0;
    for (int y = static_cast<int>(at.y) - radius; y <= static_cast<int>(at.y) + radius; ++y)
        for (int x = static_cast<int>(at.x) - radius; x <= static_cast<int>(at.x) + radius; ++x) {
            if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
            const std::uint8_t* p = image.Pixel(x, y);
            const int c = p[channel], o1 = p[(channel + 1) % 3], o2 = p[(channel + 2) % 3];
            if (c > o1 + 25 && c > o2 + 25) ++count;
        }
    return count;
}

// Level 1's road is a start, one gate pair ("+15" left, "x4" right) and the giant with 10 hit
// points: the preview lays them out on their tiles, and the picture shows the adding gate's
// blue, the multiplying gate's green and the giant's purple where they stand.
TEST(RoadPreview, LevelOneShowsItsGatesAndGiantWhereTheRoadSays) {
    std::string error;
    auto view = kestrun_app::OffscreenView::Create(300, 900, false, &error);
    if (!view) GTEST_SKIP() << "no offscreen GL context: " << error;
    const RoadPreview::Shot shot = RoadPreview::Take(*view, 1, RoadPreview::Path::Best);
    ASSERT_FALSE(shot.image.Empty());
    EXPECT_EQ(shot.levelNumber, 1);

    const auto road = LevelGeneration::LevelGenerator::GenerateRoad(1);
    ASSERT_EQ(road.tiles.size(), 3u);
    const auto* pair = dynamic_cast<const LevelGeneration::WallTile*>(road.tiles[1].get());
    ASSERT_NE(pair, nullptr);
    const float tileLength = 40.0f; // the shipped generation settings

    const auto gates = Marks(shot, "gate");
    ASSERT_EQ(gates.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(gates[i]->tile, 1);
        EXPECT_EQ(gates[i]->label, pair->Walls()[i]->GetDisplayString());
        EXPECT_GT(gates[i]->world.z, tileLength * 1.0f);
        EXPECT_LT(gates[i]->world.z, tileLength * 2.0f);
    }
    EXPECT_EQ(gates[0]->label, "+15");
    EXPECT_EQ(gates[1]->label, "x4");
    EXPECT_LT(gates[0]->world.x, 0.0f);
    EXPECT_GT(gates[1]->world.x, 0.0f);
    // On the picture the left gate is left of the right one, and the road runs up the picture.
    EXPECT_LT(gates[0]->screen.x, gates[1]->screen.x);

    const auto giants = Marks(shot, "giant");
    ASSERT_EQ(giants.size(), 1u);
    EXPECT_EQ(giants[0]->tile, 2);
    EXPECT_EQ(giants[0]->label, "10");
    EXPECT_GT(giants[0]->world.z, tileLength * 2.0f);
    EXPECT_LT(giants[0]->screen.y, gates[0]->screen.y);
    ASSERT_EQ(Marks(shot, "chest").size(), 1u);
    EXPECT_LT(Marks(shot, "chest")[0]->screen.y, giants[0]->screen.y);

    for (const auto& mark : shot.marks) {
        const auto* m = &mark;
        EXPECT_GE(m->screen.x, 0.0f) << m->what;
        EXPECT_LT(m->screen.x, 300.0f) << m->what;
        EXPECT_GE(m->screen.y, 0.0f) << m->what;
        EXPECT_LT(m->screen.y, 900.0f) << m->what;
    }
    EXPECT_GT(Dominant(shot.image, gates[0]->screen, 10, 2), 3) << "no adding gate's blue at the left gate";
    EXPECT_GT(Dominant(shot.image, gates[1]->screen, 10, 1), 3) << "no multiplying gate's green at the right gate";
    EXPECT_EQ(Dominant(shot.image, gates[0]->screen, 10, 1), 0) << "green at the adding gate";
    // The giant stands about 4 tall; its body is above its feet on the picture.
    const glm::vec2 body = giants[0]->screen - glm::vec2(0.0f, 8.0f);
    EXPECT_GT(Dominant(shot.image, body, 6, 2), 5) << "no giant's purple where the giant stands";
}

// Another tuning's folder draws its own roads: with 50-long tiles level 1's gates stand in the
// second 50, not the second 40.
TEST(RoadPreview, DrawsTheRoadsOfTheAssetsFolderInUse) {
    std::string error;
    auto view = kestrun_app::OffscreenView::Create(60, 200, false, &error);
    if (!view) GTEST_SKIP() << "no offscreen GL context: " << error;
    const std::string shipped = engine::Resources::Root();
    testsupport::AssetDir assets;
    std::filesystem::copy(shipped, engine::Resources::Root(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    assets.Write("Level Generation Settings",
                 R"({"tilesAhead": 2, "maxTiles": 5, "tileLength": 50, "enemyEncounters": [1, 4], "enemyLoss": 0.2})");
    const RoadPreview::Shot shot = RoadPreview::Take(*view, 1, RoadPreview::Path::None);
    const auto gates = Marks(shot, "gate");
    ASSERT_EQ(gates.size(), 2u);
    EXPECT_EQ(gates[0]->world.z, 75.0f);
    ASSERT_EQ(Marks(shot, "giant").size(), 1u);
    EXPECT_GT(Marks(shot, "giant")[0]->world.z, 100.0f);
}

// A sheet of levels 2 to 4 is three panels on a dark ground, each the preview of its own level.
TEST(RoadPreview, ContactSheetHoldsOnePanelPerLevel) {
    std::string error;
    auto view = kestrun_app::OffscreenView::Create(60, 200, false, &error);
    if (!view) GTEST_SKIP() << "no offscreen GL context: " << error;
    const engine::Image sheet = RoadPreview::ContactSheet(*view, 2, 4, 10, RoadPreview::Path::Greedy);
    ASSERT_FALSE(sheet.Empty());
    ASSERT_EQ(sheet.height, 200 + 2 * 6);
    ASSERT_EQ(sheet.width, 3 * 60 + 4 * 6);
    for (int level = 2; level <= 4; ++level) {
        const engine::Image panel = RoadPreview::Take(*view, level, RoadPreview::Path::Greedy).image;
        const int x0 = 6 + (level - 2) * 66;
        int differing = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 60; ++x)
                if (!std::equal(panel.Pixel(x, y), panel.Pixel(x, y) + 3, sheet.Pixel(x0 + x, 6 + y))) ++differing;
        EXPECT_EQ(differing, 0) << "panel " << level - 1 << " is not level " << level;
        // The gap after the panel is ground, not picture.
        EXPECT_EQ(sheet.Pixel(x0 + 62, 100)[0], sheet.Pixel(2, 2)[0]);
    }
    // Three different roads, so three different panels.
    EXPECT_FALSE(std::equal(sheet.Pixel(6, 100), sheet.Pixel(66, 100), sheet.Pixel(72, 100)));
}

struct Outcome {
    int code;
    std::string out, err;
};

Outcome Preview(const std::vector<std::string>& args) {
    auto cl = kestrun_app::CommandLine::Parse(args);
    EXPECT_TRUE(cl.errors.empty()) << cl.errors.front();
    std::ostringstream out, err;
    const int code = kestrun_app::RunPreviewCommand(cl, out, err);
    return {code, out.str(), err.str()};
}

// The picture is a whole PNG or nothing; asking wrongly writes nothing and says why.
TEST(PreviewCommand, WritesAWholePngOrNothing) {
    testsupport::TempDir dir;
    const std::string file = dir.Str() + "/road.png";
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* says;
    };
    const std::vector<Case> cases = {
        {{"preview", "--level", "1", "--out", file, "--from", "1", "--to", "2"}, 2, "--level N, or --from A --to B"},
        {{"preview", "--from", "5", "--to", "2", "--out", file}, 2, "--from must not be after --to"},
        {{"preview", "--level", "1"}, 2, "--out"},
        {{"preview", "--level", "1", "--width", "9", "--out", file}, 2, "between 16 and 8192"},
        {{"preview", "--level", "1", "--out", dir.Str() + "/missing/road.png"}, 1, "could not write"},
        {{"preview", "--level", "1", "--assets", dir.Str() + "/none", "--out", file}, 2, "is not a folder"},
    };
    for (const Case& c : cases) {
        const Outcome run = Preview(c.args);
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    const Outcome ok = Preview(
        {"preview", "--level", "3", "--path", "none", "--width", "40", "--height", "120", "--out", file});
    if (ok.code == 1 && ok.err.find("offscreen") != std::string::npos) GTEST_SKIP() << ok.err;
    ASSERT_EQ(ok.code, 0) << ok.err;
    EXPECT_NE(ok.out.find("level 3"), std::string::npos) << ok.out;
    std::ifstream in(file, std::ios::binary);
    std::string head(8, '\0');
    in.read(head.data(), 8);
    EXPECT_EQ(head, std::string("\x89PNG\r\n\x1a\n", 8));
}

} // namespace
