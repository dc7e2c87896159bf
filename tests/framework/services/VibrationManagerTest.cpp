/*
 * Tests single and continuous vibration against a recording device that notes each pulse.
 * Continuous requests are held by rate, and a loop working in steps of 100 ms ages them, pulses
 * them and drops them once their lifetime of twice the rate is used up. Callers keep a request
 * alive by repeating it. The fixture installs a new recorder at each launch, and Restart rebuilds
 * the engine and services over the same save folder to check what persists.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "content/Program.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/RecordingHapticsDevice.h"
#include "engine/save/SaveStore.h"
#include "framework/core/CorvelCore.h"
#include "framework/core/CorvelSaveKeys.h"
#include "framework/core/PubSubManager.h"
#include "framework/core/SaveManager.h"
#include "framework/services/ContinuousVibration.h"
#include "framework/services/VibrationManager.h"
#include "support/HeadlessFixture.h"

namespace {
using Corvel::Scripts::Core::CorvelCore;
using Corvel::Scripts::Core::CorvelSaveKeys;
using Corvel::Scripts::Systems::PubSubSystem::PubSubManager;
using Corvel::Scripts::Systems::SaveSystem::SaveManager;
using Corvel::Scripts::Systems::VibrationSystem::ContinuousVibration;
using Corvel::Scripts::Systems::VibrationSystem::VibrationManager;
using engine::HapticType;

class VibrationManagerTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Launch();
    }
    void Launch() {
        device = &engine::Haptics::Install<engine::RecordingHapticsDevice>();
        // Listed in reverse: the declared dependency must put the publish/subscribe service first.
        CorvelCore::Initialize({VibrationManager::LaunchInitialiser(), PubSubManager::LaunchInitialiser()});
    }
    /// A new process on the same device: fresh services and engine, same save folder.
    void Restart() {
        // The old engine is destroyed before the services are reset and the new one is built.
        // Assigning from make_unique alone would construct the new engine while the old one still
        // existed.
        engine.reset();
        Kestrun::Content::Program::ResetServices();
        engine = std::make_unique<engine::Engine>();
        // Opened on the same folder before Launch, so the services start with the saves of the
        // earlier run in place.
        engine::SaveStore::OpenDefault(data->Str());
        Launch();
    }
    int Pulses(HapticType type) const {
        return static_cast<int>(std::count(device->Played().begin(), device->Played().end(), type));
    }
    /// Frames at 60 per second; one loop step lands every sixth frame.
    void Steps(int steps) { Frames(6 * steps); }

    // Not owned by the fixture, and replaced at each Launch, so counts start again from zero after
    // a Restart.
    engine::RecordingHapticsDevice* device = nullptr;
};

TEST_F(VibrationManagerTest, StartsAfterPubSubWithItsLoopCarrierUnderTheHolder) {
    EXPECT_EQ(CorvelCore::LastRunOrder(), (std::vector<std::string>{"PubSubManager", "VibrationManager"}));
    EXPECT_NE(CorvelCore::BehavioursHolder()->Find("Vibration Manager Behaviour"), nullptr);
}

TEST_F(VibrationManagerTest, FreshInstallVibratesAndTheSwitchPersistsAcrossRestarts) {
    EXPECT_TRUE(VibrationManager::CanVibrate());
    VibrationManager::SetCanVibrate(false);
    Restart();
    EXPECT_FALSE(VibrationManager::CanVibrate());
    VibrationManager::SetCanVibrate(true);
    Restart();
    EXPECT_TRUE(VibrationManager::CanVibrate());
}

TEST_F(VibrationManagerTest, SettingTheSwitchAnnouncesBeforeSavingEvenWhenUnchanged) {
    struct Seen {
        bool current, saved;
    };
    std::vector<Seen> seen;
    VibrationManager::OnVibrationStateChange.Add([&seen] {
        // A missing key loads as true, so reading true here means that the new value, false, has
        // not been written yet.
        seen.push_back({VibrationManager::CanVibrate(), SaveManager::Load<bool>(CorvelSaveKeys::IsVibrationOn, true)});
    });
    VibrationManager::SetCanVibrate(false);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].current);
    EXPECT_TRUE(seen[0].saved) << "listeners run before the value is written";

    // The second call sets the value it already has, so only the return of the deleted key can
    // prove that it was written again.
    SaveManager::Delete(CorvelSaveKeys::IsVibrationOn);
    VibrationManager::SetCanVibrate(false);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(SaveManager::Exists(CorvelSaveKeys::IsVibrationOn)) << "an unchanged value is saved again";
}

TEST_F(VibrationManagerTest, SinglePulseFollowsTheSwitch) {
    VibrationManager::Vibrate(HapticType::MediumImpact);
    VibrationManager::SetCanVibrate(false);
    VibrationManager::Vibrate(HapticType::LightImpact);
    EXPECT_EQ(device->Played(), (std::vector<HapticType>{HapticType::MediumImpact}));
}

TEST_F(VibrationManagerTest, ContinuousPulsesEachStepWhileRenewedThenTwiceMore) {
    for (int step = 0; step < 4; ++step) {
        VibrationManager::VibrateContinuous(HapticType::LightImpact, 100);
        // Five frames at 60 per second are about 83 ms, short of the 100 ms step; the sixth
        // completes it.
        Frames(5);
        EXPECT_EQ(Pulses(HapticType::LightImpact), step) << "no pulse before the step lands";
        Frames(1);
        EXPECT_EQ(Pulses(HapticType::LightImpact), step + 1);
    }
    // The last renewal was followed by one step above; the second pulses and removes it.
    EXPECT_EQ(VibrationManager::ContinuousVibrations().size(), 1u);
    Steps(1);
    EXPECT_EQ(Pulses(HapticType::LightImpact), 5);
    EXPECT_TRUE(VibrationManager::ContinuousVibrations().empty());
    Steps(5);
    EXPECT_EQ(Pulses(HapticType::LightImpact), 5);
}

TEST_F(VibrationManagerTest, SwitchedOffRequestsWaitUnagedThenPulseUntilDead) {
    VibrationManager::SetCanVibrate(false);
    VibrationManager::VibrateContinuous(HapticType::LightImpact, 100);
    // Ten steps are a full second, five times the lifetime of 200, yet nothing ages while the
    // switch is off.
    Steps(10);
    EXPECT_TRUE(device->Played().empty());
    ASSERT_EQ(VibrationManager::ContinuousVibrations().size(), 1u);
    EXPECT_EQ(VibrationManager::ContinuousVibrations().at(100).LifeTime(), 200);

    VibrationManager::SetCanVibrate(true);
    // Once switched on, the first step pulses and leaves 100 of the lifetime, and the second
    // pulses and uses it up. The other two steps find nothing to do.
    Steps(4);
    EXPECT_EQ(Pulses(HapticType::LightImpact), 2);
    EXPECT_TRUE(VibrationManager::ContinuousVibrations().empty());
}

TEST_F(VibrationManagerTest, SameRateKeepsTheFirstTypeAndOnlyRenews) {
    VibrationManager::VibrateContinuous(HapticType::LightImpact, 100);
    Steps(1);
    // The second request only sets the lifetime back to 200. One pulse came before it and two
    // follow, which makes three, all of the first type.
    VibrationManager::VibrateContinuous(HapticType::HeavyImpact, 100);
    Steps(4);
    EXPECT_EQ(device->Played(), std::vector<HapticType>(3, HapticType::LightImpact));
}

TEST_F(VibrationManagerTest, DifferentRatesPulseIndependently) {
    // 36 frames make 0.6 s, or six steps: the rate of 100 pulses at each of them, the rate of 300
    // at the third and the sixth.
    for (int frame = 0; frame < 36; ++frame) { // renewed on every frame, as hits do
        VibrationManager::VibrateContinuous(HapticType::LightImpact, 100);
        VibrationManager::VibrateContinuous(HapticType::HeavyImpact, 300);
        Frames(1);
    }
    EXPECT_EQ(Pulses(HapticType::LightImpact), 6);
    EXPECT_EQ(Pulses(HapticType::HeavyImpact), 2);
}

// The loop is paced by the clock: the same pulses per second whatever the frame rate or time
// scale, with each step landing on the first frame after its 100 ms.
TEST_F(VibrationManagerTest, LoopKeepsClockPaceAtAnyFrameRateAndTimeScale) {
    // Each row covers one second of real time. At most one step lands per frame, so frames of 0.25
    // s give 4 pulses and not 10, while time scales of 0 and 3 change nothing.
    struct Case {
        float frameSeconds;
        float timeScale;
        int frames;
        int pulses;
    } cases[] = {
        {1.0f / 60, 1, 60, 10}, {1.0f / 60, 0, 60, 10}, {1.0f / 30, 1, 30, 10},
        {1.0f / 60, 3, 60, 10}, {0.1f, 1, 10, 10},      {0.25f, 1, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frameSeconds) + " s frames, scale " + std::to_string(c.timeScale));
        // Each row needs a new recorder and a loop with no time left over from the row before.
        Restart();
        engine->SetTimeScale(c.timeScale);
        for (int i = 0; i < c.frames; ++i) {
            VibrationManager::VibrateContinuous(HapticType::SoftImpact, 100);
            engine->Step(c.frameSeconds);
        }
        EXPECT_EQ(Pulses(HapticType::SoftImpact), c.pulses);
    }
}

TEST_F(VibrationManagerTest, ManifestTriggerIsOnePlainVibration) {
    VibrationManager::AndroidManifestTrigger();
    EXPECT_EQ(device->Vibrations(), 1);
    // The trigger goes through the device's plain vibration, which is counted apart from the typed
    // pulses.
    EXPECT_TRUE(device->Played().empty());
}

TEST(ContinuousVibration, PulsesOncePerRateAndDiesAfterTwiceTheRate) {
    // At rate 250 the pulse comes on the third tick, at 300 ms. The extra 50 ms is not carried
    // over, or the fifth tick would reach 250 again and pulse twice. The lifetime of 500 ends on
    // that fifth tick. At rate 50 a single tick of 100 uses up the whole lifetime but still pulses
    // only once.
    struct Case {
        int rate;
        int ticks; // of 100 ms each
        int pulses;
        bool dead;
    } cases[] = {
        {100, 1, 1, false}, {100, 2, 2, true}, {250, 2, 0, false},
        {250, 3, 1, false}, {250, 5, 1, true}, {50, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("rate " + std::to_string(c.rate) + ", ticks " + std::to_string(c.ticks));
        auto& device = engine::Haptics::Install<engine::RecordingHapticsDevice>();
        ContinuousVibration v(HapticType::Warning, c.rate);
        for (int i = 0; i < c.ticks; ++i) v.Tick(100);
        EXPECT_EQ(static_cast<int>(device.Played().size()), c.pulses);
        EXPECT_EQ(v.IsDead(), c.dead);
    }
    ContinuousVibration renewed(HapticType::Warning, 100);
    renewed.Tick(100);
    // Without this renewal the second tick would end it, as in the row with rate 100 and two
    // ticks.
    renewed.ResetLifeTime();
    renewed.Tick(100);
    EXPECT_FALSE(renewed.IsDead());
    // This test has no fixture, so it takes down its own recorder and does not leave it installed
    // for later tests.
    engine::Haptics::Install(nullptr);
}

} // namespace
