/*
 * Prepares the analytics tests by registering the metrics template, launching the service with its
 * providers and restoring the asset root afterwards. Tests call Launch themselves, which leaves
 * them room to change the root or the SDK choice first.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/platform/AppMetricaActivation.h"
#include "engine/platform/RecordingAnalyticsSdk.h"
#include "engine/resources/Resources.h"
#include "framework/core/CorvelCore.h"
#include "framework/services/AnalyticsManager.h"
#include "framework/services/AppMetricaManager.h"
#include "framework/services/AppsFlyerManager.h"
#include "framework/services/FacebookManager.h"
#include "support/HeadlessFixture.h"

namespace testsupport {

/// The analytics service and its three providers launched as the program does, over the
/// recording SDK fake (unless `useRecorder` is cleared before Launch).
class AnalyticsFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Saved before a derived fixture points the root at its own folder, so TearDown can undo
        // that.
        previousRoot = engine::Resources::Root();
        engine::AppMetricaActivation::RegisterTemplate();
    }
    void TearDown() override {
        engine::Resources::SetRoot(previousRoot);
        EngineFixture::TearDown();
    }
    void Launch() {
        using namespace Corvel::Scripts::Systems::AnalyticsSystem;
        // The recorder has to be installed before Initialize, because the providers already call
        // their SDKs while launching. When useRecorder is false, sdk stays null.
        if (useRecorder) sdk = engine::RecordingAnalyticsSdk::InstallAll();
        // The list order is visible to tests: the providers' first SDK calls are recorded in this
        // order.
        Corvel::Scripts::Core::CorvelCore::Initialize(
            {AnalyticsManager::LaunchInitialiser(), AppMetricaManager::LaunchInitialiser(),
             AppsFlyerManager::LaunchInitialiser(), FacebookManager::LaunchInitialiser()});
    }

    bool useRecorder = true;
    std::shared_ptr<engine::RecordingAnalyticsSdk> sdk;
    std::string previousRoot;
};

} // namespace testsupport
