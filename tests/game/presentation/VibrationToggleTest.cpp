/*
 * Checks a vibration switch end to end against the saved setting, the vibration manager and a
 * recording haptics device. Launch stores the setting before the managers initialise, then builds
 * the switch, so a test starts from a known saved value. Each test drives the toggle and reads
 * back the stored value, the announced changes or the recorded pulses.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/RecordingHapticsDevice.h"
#include "framework/core/CorvelCore.h"
#include "framework/core/CorvelSaveKeys.h"
#include "framework/core/PubSubManager.h"
#include "framework/core/SaveManager.h"
#include "framework/services/VibrationManager.h"
#include "game/presentation/Toggle.h"
#include "game/presentation/VibrationToggle.h"
#include "support/HeadlessFixture.h"

namespace {
using Corvel::Scripts::Core::CorvelCore;
using Corvel::Scripts::Core::CorvelSaveKeys;
using Corvel::Scripts::Systems::PubSubSystem::PubSubManager;
using Corvel::Scripts::Systems::SaveSystem::SaveManager;
using Corvel::Scripts::Systems::VibrationSystem::VibrationManager;
using Kestrun::Scripts::UI::VibrationToggle;
using Kestrun::Scripts::UI::Elements::Toggle;

class VibrationToggleTest : public testsupport::EngineFixture {
protected:
    /// Launches with the stored switch, then builds the switch on the screen.
    void Launch(bool stored) {
        SaveManager::Save<bool>(CorvelSaveKeys::IsVibrationOn, stored);
        device = &engine::Haptics::Install<engine::RecordingHapticsDevice>();
        CorvelCore::Initialize({PubSubManager::LaunchInitialiser(), VibrationManager::LaunchInitialiser()});
        // Reset and subscribed after Initialize, so start-up announcements are not counted, while
        // one raised by building the switch below would be.
        changes = 0;
        VibrationManager::OnVibrationStateChange.Add([this] { ++changes; });
        engine::ConstructionScope scope;
        auto* o = engine::SceneObject::Create("Vibration Switch");
        toggle = o->AddComponent<Toggle>();
        o->AddComponent<VibrationToggle>()->toggle = toggle;
    }
    int Pulses() const { return static_cast<int>(device->Played().size()); }

    engine::RecordingHapticsDevice* device = nullptr;
    Toggle* toggle = nullptr;
    int changes = 0;
};

TEST_F(VibrationToggleTest, ShowsTheStoredSwitchWithoutStoringOrPulsing) {
    for (bool stored : {true, false}) {
        Launch(stored);
        EXPECT_EQ(toggle->IsOn(), stored);
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(Pulses(), 0);
        // The next pass launches again, so the old switch is destroyed and given a frame to go
        // first.
        engine::SceneObject::Destroy(&toggle->Owner());
        Frames(1);
    }
}

TEST_F(VibrationToggleTest, SwitchingOnPulsesOnceAndSwitchingOffNever) {
    Launch(false);
    toggle->OnClick();
    EXPECT_TRUE(VibrationManager::CanVibrate());
    // The fallback argument is the opposite of the expected value, so a missing entry fails the
    // check instead of passing by luck.
    EXPECT_TRUE(SaveManager::Load<bool>(CorvelSaveKeys::IsVibrationOn, false));
    ASSERT_EQ(Pulses(), 1);
    EXPECT_EQ(device->Played()[0], engine::HapticType::LightImpact);

    toggle->OnClick();
    EXPECT_FALSE(VibrationManager::CanVibrate());
    EXPECT_FALSE(SaveManager::Load<bool>(CorvelSaveKeys::IsVibrationOn, true));
    // Played() accumulates over the test, so a total still at one means the second click added no
    // pulse.
    EXPECT_EQ(Pulses(), 1);
    EXPECT_EQ(changes, 2);
}

TEST_F(VibrationToggleTest, StopsListeningWhileDisabled) {
    Launch(true);
    toggle->Owner().GetComponent<VibrationToggle>()->SetEnabled(false);
    // With the component disabled, flipping the control must reach neither the manager nor its
    // change event.
    toggle->OnToggle(false);
    EXPECT_TRUE(VibrationManager::CanVibrate());
    EXPECT_EQ(changes, 0);
}
} // namespace
