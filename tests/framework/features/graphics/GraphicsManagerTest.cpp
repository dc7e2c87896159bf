/*
 * Checks how a quality tier is picked from the device's memory and then applied to the platform
 * device. The plain tests call ChooseTier and ApplyTier directly on tiers built in memory, while
 * the launch tests go through settings files and the function held by LaunchInitialiser. The asset
 * root and the installed device are shared state, so a launch test puts in place what it needs of
 * them before running that function.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/HeadlessPlatformDevice.h"
#include "engine/resources/Resources.h"
#include "framework/features/graphics/GraphicsManager.h"
#include "support/HeadlessFixture.h"

namespace {
using namespace Corvel::Scripts::Systems::GraphicsSystem;

std::shared_ptr<GraphicsQualitySettings> Tier(int memory, int fps = 60, int scale = 100, int quality = 0) {
    auto t = std::make_shared<GraphicsQualitySettings>();
    t->memoryTreshold = memory;
    t->targetFrameRate = fps;
    t->resolutionScale = scale;
    t->qualityLevel = quality;
    return t;
}

// The comparison is strict and the result is an index: 4000 is not below 4000, so that device gets
// tier 1, and 1000 gets -1 because no tier lies below it. An empty list gives -1 as well.
TEST(GraphicsManager, ChoosesTheLastTierBelowTheDevicesMemory) {
    const GraphicsManager::Tiers tiers{Tier(1000), Tier(2000), Tier(4000)};
    struct Case {
        int memory;
        int expected;
    } cases[] = {{3000, 1}, {5000, 2}, {4000, 1}, {1001, 0}, {1000, -1}, {0, -1}};
    for (const auto& c : cases) EXPECT_EQ(GraphicsManager::ChooseTier(tiers, c.memory), c.expected) << c.memory;
    EXPECT_EQ(GraphicsManager::ChooseTier({}, 8000), -1);
}

struct CountingExtra : GraphicsSettingsBase {
    // Mutable because Apply() is const yet has to count its calls.
    mutable int applied = 0;
    void Read(engine::AssetReader&) override {}
    void Apply() const override { ++applied; }
};

TEST(GraphicsManager, AppliesATierToTheDevice) {
    engine::HeadlessPlatformDevice device(engine::RuntimePlatform::Android, 3000, {1080, 2340});
    auto tier = Tier(2000, 45, 85, 2);
    auto extra = std::make_shared<CountingExtra>();
    tier->additionalSettings = extra;
    GraphicsManager::ApplyTier(*tier, device);
    EXPECT_EQ(device.TargetFrameRate(), 45);
    EXPECT_EQ(device.QualityLevel(), 2);
    // 85% of 1080 x 2340 is exactly 918 x 1989, so a scale that came out slightly low before
    // truncation would show up here as a missing pixel.
    EXPECT_EQ(device.CurrentResolution(), glm::ivec2(918, 1989)) << "truncated to whole pixels";
    EXPECT_TRUE(device.FullScreen());
    EXPECT_EQ(extra->applied, 1);

    // Capturing starts after the first ApplyTier, so the single message counted below comes from
    // the tier with scale 0.
    engine::LogCapture log;
    GraphicsManager::ApplyTier(*Tier(0, 30, 0), device);
    EXPECT_EQ(device.CurrentResolution(), glm::ivec2(918, 1989)) << "a scale of 0 leaves the screen alone";
    EXPECT_EQ(log.Messages().size(), 1u);
}

class GraphicsManagerLaunch : public testsupport::EngineFixture {
protected:
    // The root is put back here because a test's local TempDir has already gone out of scope by
    // the time TearDown runs.
    void TearDown() override {
        engine::Resources::SetRoot(KESTRUN_ASSETS_DIR);
        EngineFixture::TearDown();
    }
};

TEST_F(GraphicsManagerLaunch, PhoneGetsTheTierItsMemoryAffords) {
    testsupport::TempDir assets;
    std::filesystem::create_directories(assets.Path() / "Graphics System");
    // For 3000 of memory b.json wins, and its values are derived from its threshold: 2000 / 100
    // gives 20 fps and 2000 / 1000 gives quality 2.
    const std::pair<const char*, int> files[] = {{"a.json", 1000}, {"b.json", 2000}, {"c.json", 4000}};
    for (const auto& [file, memory] : files)
        std::ofstream(assets.Path() / "Graphics System" / file)
            << "{\"memoryTreshold\": " << memory << ", \"targetFrameRate\": " << memory / 100
            << ", \"resolutionScale\": 50, \"qualityLevel\": " << memory / 1000 << "}";
    engine::Resources::SetRoot(assets.Str());
    // The device has to be installed before the launch function runs, since the checks read the
    // results back from this reference.
    auto& device = engine::PlatformDevice::Install<engine::HeadlessPlatformDevice>(engine::RuntimePlatform::Android,
                                                                                   3000, glm::ivec2(1000, 2000));
    GraphicsManager::LaunchInitialiser().function();
    EXPECT_EQ(device.TargetFrameRate(), 20) << "the 2000 tier";
    EXPECT_EQ(device.QualityLevel(), 2);
    EXPECT_EQ(device.CurrentResolution(), glm::ivec2(500, 1000));
    EXPECT_EQ(device.VSyncCount(), 0);
    EXPECT_EQ(device.SleepTimeout(), engine::PlatformDevice::NeverSleep);
}

TEST_F(GraphicsManagerLaunch, DesktopRunsAtSixtyWithoutVerticalSync) {
    auto& device = engine::PlatformDevice::Install<engine::HeadlessPlatformDevice>(engine::RuntimePlatform::Desktop,
                                                                                   3000, glm::ivec2(1280, 720));
    GraphicsManager::LaunchInitialiser().function();
    EXPECT_EQ(device.TargetFrameRate(), 60);
    EXPECT_EQ(device.VSyncCount(), 0);
    EXPECT_EQ(device.CurrentResolution(), glm::ivec2(1280, 720));
    EXPECT_EQ(device.SleepTimeout(), engine::PlatformDevice::NeverSleep);
}

TEST_F(GraphicsManagerLaunch, ShippedTiersLoadInOrder) {
    auto tiers = GraphicsManager::LoadTiers("Graphics System");
    // With fewer than two tiers the loop would compare nothing and pass, hence the fatal size
    // check. Strictly rising thresholds matter because ChooseTier takes the last tier below the
    // memory.
    ASSERT_GE(tiers.size(), 2u);
    for (std::size_t i = 1; i < tiers.size(); ++i)
        EXPECT_LT(tiers[i - 1]->MemoryTreshold(), tiers[i]->MemoryTreshold());
}

} // namespace
