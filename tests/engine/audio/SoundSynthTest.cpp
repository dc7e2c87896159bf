#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Log.h"
#include "engine/save/SaveStore.h"
#include "framework/features/audio/DefaultSounds.h"
#include "support/HeadlessFixture.h"

namespace {
using Corvel::Scripts::Systems::AudioSystem::DefaultSounds;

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

class DefaultSoundsTest : public testsupport::EngineFixture {};

TEST_F(DefaultSoundsTest, WrittenFilesDecodeToTheGeneratedSamples) {
    ASSERT_TRUE(DefaultSounds::EnsureWritten(DefaultSounds::Folder()));
    for (const auto& name : DefaultSounds::Names()) {
        SCOPED_TRACE(name);
        auto clip = engine::AudioClip::LoadWav(DefaultSounds::Folder() + "/" + name + ".wav");
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Name(), name);
        EXPECT_EQ(clip->SampleRate(), DefaultSounds::SampleRate);
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_EQ(clip->Samples(), DefaultSounds::Generate(name));
        EXPECT_GT(clip->Length(), 0.02);
    }
}

TEST_F(DefaultSoundsTest, DamagedFileIsWrittenAnew) {
    std::filesystem::create_directories(DefaultSounds::Folder());
    std::ofstream(DefaultSounds::Folder() + "/Click.wav") << "not a sound";
    engine::LogCapture log;
    auto clip = DefaultSounds::Load(DefaultSounds::Click);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Samples(), DefaultSounds::Generate(DefaultSounds::Click));
    EXPECT_EQ(engine::AudioClip::LoadWav(DefaultSounds::Folder() + "/Click.wav")->Samples(), clip->Samples());
    EXPECT_EQ(DefaultSounds::Load("Nope"), nullptr);
}

} // namespace

namespace {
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
