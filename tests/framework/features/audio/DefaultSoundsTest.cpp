/*
 * Follows the built-in sounds from generated samples to WAV files and back: written files must
 * decode to exactly what the generator gives, and a file that cannot be decoded is replaced on
 * loading.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "framework/features/audio/DefaultSounds.h"
#include "support/HeadlessFixture.h"

namespace {
using Corvel::Scripts::Systems::AudioSystem::DefaultSounds;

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
        // Exact equality holds only if writing and reading lose nothing, and if generating the
        // same name twice gives the same samples.
        EXPECT_EQ(clip->Samples(), DefaultSounds::Generate(name));
        EXPECT_GT(clip->Length(), 0.02);
    }
}

TEST_F(DefaultSoundsTest, DamagedFileIsWrittenAnew) {
    // An output stream does not create folders; without this the bad file would not exist and the
    // test would only cover a missing one. The temporary stream closes at the end of its
    // statement, before the load.
    std::filesystem::create_directories(DefaultSounds::Folder());
    std::ofstream(DefaultSounds::Folder() + "/Click.wav") << "not a sound";
    engine::LogCapture log;
    auto clip = DefaultSounds::Load(DefaultSounds::Click);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Samples(), DefaultSounds::Generate(DefaultSounds::Click));
    // Reads the file again from disk, to show that it was repaired and not just replaced in
    // memory.
    EXPECT_EQ(engine::AudioClip::LoadWav(DefaultSounds::Folder() + "/Click.wav")->Samples(), clip->Samples());
    EXPECT_EQ(DefaultSounds::Load("Nope"), nullptr);
}

} // namespace
