#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundSynth.h"
#include "support/EngineOnlyFixture.h"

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

// A sound is written through a temporary of its own: a link planted at the old fixed name
// ("NAME.wav.tmp") is left alone, and so is its target.
TEST(SoundSynth, WritingASoundFollowsNoPlantedLink) {
    testsupport::TempDir dir, elsewhere;
    const auto victim = elsewhere.Path() / "victim";
    std::ofstream(victim) << "precious";
    const auto target = dir.Path() / "click.wav";
    std::filesystem::create_symlink(victim, target.string() + ".tmp");
    ASSERT_TRUE(engine::SoundSynth::WriteWav(target.string(), 22050, 1, engine::SoundSynth::Tone(440, 440, 0.05, 22050, 0.5, 0)));
    std::ifstream in(victim);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "precious");
    EXPECT_TRUE(engine::AudioClip::LoadWav(target.string()) != nullptr);
}
} // namespace
