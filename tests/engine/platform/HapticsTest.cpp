/*
 * Checks which haptics device is current and what the desktop one counts. A reset of the statics
 * brings the desktop device back after another was installed, so the test resets first to start
 * from that default.
 */
#include <gtest/gtest.h>

#include "engine/core/Statics.h"
#include "engine/platform/DesktopHapticsDevice.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/RecordingHapticsDevice.h"

namespace {

TEST(Haptics, DesktopDeviceIsTheDefaultAndComesBackOnReset) {
    engine::Statics::ResetAll();
    auto* desktop = dynamic_cast<engine::DesktopHapticsDevice*>(&engine::Haptics::Device());
    ASSERT_NE(desktop, nullptr);
    engine::Haptics::Device().Play(engine::HapticType::LightImpact);
    engine::Haptics::Device().Play(engine::HapticType::LightImpact);
    engine::Haptics::Device().Play(engine::HapticType::None);
    engine::Haptics::Device().Vibrate();
    EXPECT_EQ(desktop->Count(engine::HapticType::LightImpact), 2);
    EXPECT_EQ(desktop->Count(engine::HapticType::None), 1);
    // Two light impacts and one None make three: None counts as a play, while Vibrate has a tally
    // of its own.
    EXPECT_EQ(desktop->Total(), 3);
    EXPECT_EQ(desktop->Vibrations(), 1);

    auto& recording = engine::Haptics::Install<engine::RecordingHapticsDevice>();
    EXPECT_EQ(&engine::Haptics::Device(), &recording);
    engine::Statics::ResetAll();
    EXPECT_NE(dynamic_cast<engine::DesktopHapticsDevice*>(&engine::Haptics::Device()), nullptr);
}

} // namespace
