#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/SoundSynth.h"

namespace {
TEST(SoundSynth, SoundsStartAndEndAtSilenceAndRepeatExactly) {
    auto tone = engine::SoundSynth::Tone(440, 880, 0.1, 22050, 1.0);
    auto noise = engine::SoundSynth::NoiseBurst(0.1, 22050, 1.0, 30.0, 7);
    for (const auto* s : {&tone, &noise}) {
        ASSERT_EQ(s->size(), 2205u);
        EXPECT_EQ(s->front(), 0);
        EXPECT_LT(std::abs(s->back()), 400);
    }
    EXPECT_EQ(noise, engine::SoundSynth::NoiseBurst(0.1, 22050, 1.0, 30.0, 7));
    EXPECT_NE(noise, engine::SoundSynth::NoiseBurst(0.1, 22050, 1.0, 30.0, 8));
}

} // namespace
