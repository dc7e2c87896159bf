#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/resources/AssetReader.h"
#include "engine/resources/LiveSettings.h"
#include "engine/resources/PollingFileWatcher.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SettingsAsset.h"
#include "support/AssetDir.h"

namespace {
namespace fs = std::filesystem;
using engine::LiveSettings;
using engine::Resources;
using State = LiveSettings::Outcome::State;

// Where a look record pushes its colour, as a colour record writes into a shared material.
engine::Color mirroredTint;

struct LookSettings : engine::SettingsAsset {
    engine::Color tint = engine::Color::White();
    void Read(engine::AssetReader& r) override {
        r.Read("tint", tint);
        Apply();
    }
    void Apply() const override { mirroredTint = tint; }
    bool AppliesAtOnce() const override { return true; }
};

struct RoadSettings : engine::SettingsAsset {
    int tiles = 5;
    float length = 40;
    void Read(engine::AssetReader& r) override {
        r.Read("tiles", tiles, {1, 100});
        r.Read("length", length, {1, 1000});
    }
};

// Writes a file and moves its time on, so an edit within the clock's grain still shows.
void Edit(const testsupport::AssetDir& dir, const std::string& path, const std::string& text) {
    const std::string file = dir.Write(path, text);
    static int bump = 0;
    fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::seconds(++bump));
}

TEST(PollingFileWatcher, ReportsEachCreatedEditedAndRemovedFileOnce) {
    testsupport::AssetDir dir;
    dir.Write("Kept", "{}");
    dir.Write("Edited", "{}");
    dir.Write("Gone", "{}");
    engine::PollingFileWatcher watcher(fs::path(dir.FileOf("Kept")).parent_path().string(), ".json");
    EXPECT_TRUE(watcher.Changes().empty());

    Edit(dir, "Edited", "{\"a\": 1}");
    Edit(dir, "Folder/New", "{}");
    fs::remove(dir.FileOf("Gone"));
    Edit(dir, "notes", "not watched");
    fs::rename(dir.FileOf("notes"), fs::path(dir.FileOf("notes")).replace_extension(".txt"));
    std::vector<std::string> expected = {dir.FileOf("Edited"), dir.FileOf("Folder/New"), dir.FileOf("Gone")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(watcher.Changes(), expected);
    EXPECT_TRUE(watcher.Changes().empty()) << "a change is told once";
}

class LiveSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("Look", R"({"tint": "#FF0000"})");
        dir.Write("Road/Settings", R"({"tiles": 5, "length": 40})");
        look = Resources::Load<LookSettings>("Look");
        road = Resources::Load<RoadSettings>("Road/Settings");
        live = std::make_unique<LiveSettings>(Resources::Root());
    }
    testsupport::AssetDir dir;
    std::shared_ptr<const LookSettings> look;
    std::shared_ptr<const RoadSettings> road;
    std::unique_ptr<LiveSettings> live;
};

// A colour shows at once in the record every holder shares; road settings wait for the next level.
TEST_F(LiveSettingsTest, CleanEditsApplyAtOnceOrFromTheNextLevel) {
    Edit(dir, "Look", R"({"tint": "#00FF00"})");
    Edit(dir, "Road/Settings", R"({"tiles": 9, "length": 40})");
    const auto outcomes = live->Tick(100.0);
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].path, "Look");
    EXPECT_EQ(outcomes[0].state, State::Applied);
    EXPECT_EQ(outcomes[1].path, "Road/Settings");
    EXPECT_EQ(outcomes[1].state, State::Pending);
    EXPECT_NE(outcomes[1].Notice().find("next level"), std::string::npos) << outcomes[1].Notice();
    EXPECT_EQ(look->tint, engine::Color(0, 1, 0, 1));
    EXPECT_EQ(mirroredTint, engine::Color(0, 1, 0, 1));
    EXPECT_EQ(road->tiles, 5) << "the running level keeps its settings";

    EXPECT_EQ(live->ApplyPending(), 1);
    EXPECT_EQ(road->tiles, 9);
    EXPECT_EQ(Resources::Load<RoadSettings>("Road/Settings").get(), road.get()) << "the same record, new values";

    // Polled a few times a second, not on every frame.
    Edit(dir, "Road/Settings", R"({"tiles": 3, "length": 40})");
    EXPECT_TRUE(live->Tick(100.1).empty());
    EXPECT_EQ(live->Tick(100.3).size(), 1u);
}

// An edit that does not read cleanly is refused as a whole: the report names the file and the
// field, every value (even those read fine, even a colour already pushed out) stays as it was.
TEST_F(LiveSettingsTest, BrokenEditsAreRefusedWithFileAndFieldAndTheOldValuesStay) {
    struct Case {
        const char* path;
        const char* text;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"Road/Settings", R"({"tiles": 7, "length": )", "not a valid JSON object"},
        {"Road/Settings", R"({"tiles": 7, "length": "long"})", "field 'length' should be a number"},
        {"Road/Settings", R"({"tiles": 7, "length": -3})", "field 'length' is -3, outside 1 to 1000"},
        {"Road/Settings", R"({"tiles": 7, "lenght": 50})", "field 'lenght' is not a setting"},
        {"Look", R"({"tint": "#0000FF", "extra": 1})", "field 'extra' is not a setting"},
        {"Look", R"({"tint": "blue"})", "field 'tint' should be a colour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::LogCapture log;
        Edit(dir, c.path, c.text);
        const auto outcomes = live->Poll();
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].state, State::Refused);
        const std::string file = dir.FileOf(c.path);
        EXPECT_NE(outcomes[0].Notice().find(file), std::string::npos) << outcomes[0].Notice();
        EXPECT_NE(outcomes[0].Notice().find(c.says), std::string::npos) << outcomes[0].Notice();
        ASSERT_FALSE(log.Messages().empty());
        EXPECT_NE(log.Messages().front().find(file), std::string::npos);
        EXPECT_NE(log.Messages().front().find(c.says), std::string::npos) << log.Messages().front();
        EXPECT_EQ(live->ApplyPending(), 0);
        EXPECT_EQ(road->tiles, 5);
        EXPECT_EQ(road->length, 40.0f);
        EXPECT_EQ(look->tint, engine::Color(1, 0, 0, 1));
        EXPECT_EQ(mirroredTint, engine::Color(1, 0, 0, 1));
    }
    // A removed file is refused too; putting it right applies.
    fs::remove(dir.FileOf("Road/Settings"));
    ASSERT_EQ(live->Poll().at(0).state, State::Refused);
    Edit(dir, "Road/Settings", R"({"tiles": 7, "length": 50})");
    ASSERT_EQ(live->Poll().at(0).state, State::Pending);
    live->ApplyPending();
    EXPECT_EQ(road->tiles, 7);
    EXPECT_EQ(road->length, 50.0f);
}

// An asset nothing has loaded is not the game's business yet: it is read when first needed.
TEST_F(LiveSettingsTest, AnAssetNotLoadedIsLeftAlone) {
    Edit(dir, "Unused", R"({"broken": )");
    EXPECT_TRUE(live->Poll().empty());
}

} // namespace
