/*
 * Boots a headless engine and checks the static counters and settings that GameData exposes. The
 * counter tests read each value through GameData and again from the save store under its key, so a
 * change that reaches only one side shows up. Boot has to run before the counters are touched.
 * Tests with their own asset folder create and fill it before Boot, because the settings are read
 * from there.
 */
#include <gtest/gtest.h>

#include "content/Program.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/save/SaveStore.h"
#include "framework/core/SaveManager.h"
#include "game/flow/GameData.h"
#include "support/AssetDir.h"
#include "support/HeadlessFixture.h"

namespace {
using Corvel::Scripts::Systems::SaveSystem::SaveManager;
using Kestrun::Scripts::Systems::Gameplay::GameData;

using GameDataTest = testsupport::EngineFixture;

TEST_F(GameDataTest, FirstLaunchStartsAtLevelOneAndStoresBothCounters) {
    Boot();
    ASSERT_TRUE(GameData::CurrentLevel && GameData::TotalLevelStarted);
    EXPECT_EQ(GameData::CurrentLevel->Value(), 1);
    EXPECT_EQ(GameData::TotalLevelStarted->Value(), 0);
    EXPECT_TRUE(SaveManager::Exists("crntlvl"));
    EXPECT_TRUE(SaveManager::Exists("ttllvlsstrtd"));
    // The fallback of -1 differs from both expected values, so a missing entry cannot pass for a
    // stored 1 or 0.
    EXPECT_EQ(SaveManager::Load<std::int32_t>("crntlvl", -1), 1);
    EXPECT_EQ(SaveManager::Load<std::int32_t>("ttllvlsstrtd", -1), 0);
}

TEST_F(GameDataTest, CountersSurviveARestart) {
    Boot();
    GameData::CurrentLevel->SetValue(6);
    GameData::TotalLevelStarted->SetValue(11);

    // A second launch of the program on the same data folder.
    engine.reset();
    // The old engine goes first, then the services, and only then is a new engine made. The values
    // 6 and 11 differ from the first-launch values 1 and 0, so a restart that lost the store would
    // fail below.
    Kestrun::Content::Program::ResetServices();
    engine = std::make_unique<engine::Engine>();
    Boot();
    EXPECT_EQ(GameData::CurrentLevel->Value(), 6);
    EXPECT_EQ(GameData::TotalLevelStarted->Value(), 11);
}

TEST_F(GameDataTest, ResetOfTheCurrentLevelGoesBackToOne) {
    Boot();
    GameData::CurrentLevel->SetValue(4);
    std::vector<int> seen;
    // Added after the value was set to 4, so the list holds just the notice of the reset.
    GameData::CurrentLevel->OnValueChanged.Add([&](std::int32_t v) { seen.push_back(v); });
    GameData::CurrentLevel->Reset();
    EXPECT_EQ(GameData::CurrentLevel->Value(), 1);
    EXPECT_EQ(seen, (std::vector<int>{1}));
    EXPECT_EQ(SaveManager::Load<std::int32_t>("crntlvl", -1), 1);
}

TEST_F(GameDataTest, SettingsComeFromTheGameSettingsAsset) {
    testsupport::AssetDir assets;
    // A reference is the name of another asset as a string. The number 5 is therefore the wrong
    // type for this field, while the crowd reference beside it must still load.
    assets.Write("Game Settings", R"({"crowdSettings": "Crowd/Settings", "environmentSettings": 5})");
    assets.Write("Crowd/Settings", R"({"radius": 0.75, "maxUnitCount": 50})");
    engine::LogCapture capture;
    Boot();
    EXPECT_EQ(GameData::GameSettings().CrowdSettings().Radius(), 0.75f);
    EXPECT_EQ(GameData::GameSettings().CrowdSettings().MaxUnitCount(), 50);
    // The badly typed reference is reported with file and field and keeps its default record.
    const std::string file = assets.FileOf("Game Settings");
    EXPECT_EQ(capture.Count(file + ": field 'environmentSettings'"), 1) << ::testing::PrintToString(capture.Messages());
}

TEST_F(GameDataTest, MissingGameSettingsIsReportedAndDefaultsStay) {
    testsupport::AssetDir assets;
    engine::LogCapture capture;
    Boot();
    EXPECT_EQ(capture.Count("\"Game Settings\""), 1);
    EXPECT_EQ(GameData::GameSettings().CrowdSettings().MaxUnitCount(), 200);
}

} // namespace
