/*
 * Checks which store links count as https addresses and what a review request does with the
 * configured one. The address test is a plain table, while the launch tests load settings from the
 * resource root, install a headless device and look at the links it was asked to open. Root and
 * device must be in place before the launch function is run.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/HeadlessPlatformDevice.h"
#include "engine/resources/Resources.h"
#include "framework/features/storereview/StoreReviewManager.h"
#include "support/HeadlessFixture.h"

namespace {
using Corvel::Scripts::Systems::StoreReviewSystem::StoreReviewManager;

TEST(StoreReviewManager, OnlyHttpsAddressesCount) {
    struct Case {
        const char* link;
        bool ok;
    } cases[] = {
        {"https://play.example.com/store/apps/details?id=a.b", true},
        {"HTTPS://example.com", true},
        {"https://example.com:8443/x#y", true},
        {"http://example.com", false},
        {"", false},
        {"https://", false},
        {"https:///path", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {" https://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nSet-Cookie", false},
        {"https://user@evil.example", false},
        {"market://details?id=a.b", false},
    };
    for (const auto& c : cases) EXPECT_EQ(StoreReviewManager::IsHttpsAddress(c.link), c.ok) << c.link;
}

class StoreReviewLaunch : public testsupport::EngineFixture {
protected:
    void TearDown() override {
        engine::Resources::SetRoot(KESTRUN_ASSETS_DIR);
        EngineFixture::TearDown();
    }
};

TEST_F(StoreReviewLaunch, OpensTheShippedLink) {
    auto& device = engine::PlatformDevice::Install<engine::HeadlessPlatformDevice>();
    StoreReviewManager::LaunchInitialiser().function();
    StoreReviewManager::RequestStoreReviewFromPopup();
    // The popup request opens no link on this device, so the one link found afterwards comes from
    // RequestStoreReviewFromLink.
    EXPECT_TRUE(device.OpenedLinks().empty());
    StoreReviewManager::RequestStoreReviewFromLink();
    ASSERT_EQ(device.OpenedLinks().size(), 1u);
    EXPECT_TRUE(StoreReviewManager::IsHttpsAddress(device.OpenedLinks()[0]));
}

TEST_F(StoreReviewLaunch, AnythingButHttpsIsReportedAndNotOpened) {
    testsupport::TempDir assets;
    std::filesystem::create_directories(assets.Path() / "Store Review System");
    // The stream is a temporary that closes at the end of the statement, so the settings are
    // completely written before the launch function reads them.
    std::ofstream(assets.Path() / "Store Review System" / "Settings.json")
        << R"({"appStoreLink": "file:///etc/passwd"})";
    engine::Resources::SetRoot(assets.Str());
    auto& device = engine::PlatformDevice::Install<engine::HeadlessPlatformDevice>();
    StoreReviewManager::LaunchInitialiser().function();
    // Capturing begins after launch, so the exact comparison below covers just the messages of the
    // request itself.
    engine::LogCapture log;
    StoreReviewManager::RequestStoreReviewFromLink();
    EXPECT_TRUE(device.OpenedLinks().empty());
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "Store review link \"file:///etc/passwd\" is not an https address; not opened"}));
}

} // namespace
