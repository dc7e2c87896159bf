/*
 * Checks the generated sounds and the WAV files made from them. The generators must be repeatable
 * and quiet at both ends, and the encoder's bytes are compared with the header fields they should
 * hold. The writing tests use fresh temporary folders, read results back through AudioClip and
 * look at what else the write touched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Log.h"
#include "support/EngineOnlyFixture.h"

namespace {
TEST(SoundSynth, SoundsStartAndEndAtSilenceAndRepeatExactly) {
    auto tone = engine::SoundSynth::Tone(440, 880, 0.1, 22050, 1.0);
    auto noise = engine::SoundSynth::NoiseBurst(0.1, 22050, 1.0, 30.0, 7);
    for (const auto* s : {&tone, &noise}) {
        // 0.1 s at 22050 samples per second gives 2205 samples.
        ASSERT_EQ(s->size(), 2205u);
        EXPECT_EQ(s->front(), 0);
        // The last sample need not be exactly zero: 400 out of a full scale of 32767 is about 1.2
        // percent.
        EXPECT_LT(std::abs(s->back()), 400);
    }
    // The last argument is the seed: 7 twice gives identical noise, 8 gives another.
    EXPECT_EQ(noise, engine::SoundSynth::NoiseBurst(0.1, 22050, 1.0, 30.0, 7));
    EXPECT_NE(noise, engine::SoundSynth::NoiseBurst(0.1, 22050, 1.0, 30.0, 8));
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order, so the names are sorted before tests compare
    // them with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// The file appears whole or not at all, and no temporary file is left behind either way.
TEST(SoundSynth, WavWritesAreAtomicAndLeaveNothingBehind) {
    testsupport::TempDir dir;
    const auto samples = engine::SoundSynth::Tone(440, 440, 0.05, 22050, 0.5);
    const std::string file = (dir.Path() / "Tone.wav").string();
    ASSERT_TRUE(engine::SoundSynth::WriteWav(file, 22050, 1, samples));
    ASSERT_TRUE(engine::SoundSynth::WriteWav(file, 22050, 1, samples)); // over an existing file
    EXPECT_EQ(engine::AudioClip::LoadWav(file)->Samples(), samples);
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"Tone.wav"});

    // A target that cannot be replaced (a folder holding a file) fails, reported, untouched.
    const auto blocked = dir.Path() / "Blocked.wav";
    std::filesystem::create_directories(blocked);
    // The file makes the folder non-empty, so a rename cannot replace it. The unnamed stream
    // closes at the end of the statement, before the write is tried.
    std::ofstream(blocked / "keep") << "x";
    engine::LogCapture log;
    EXPECT_FALSE(engine::SoundSynth::WriteWav(blocked.string(), 22050, 1, samples));
    EXPECT_TRUE(std::filesystem::exists(blocked / "keep"));
    EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"Blocked.wav", "Tone.wav"}));
}

// A link planted at the old fixed temporary name ("NAME.wav.tmp") is left alone, and so is its
// target.
TEST(SoundSynth, WritingASoundFollowsNoPlantedLink) {
    testsupport::TempDir dir, elsewhere;
    const auto victim = elsewhere.Path() / "victim";
    std::ofstream(victim) << "precious";
    const auto target = dir.Path() / "click.wav";
    std::filesystem::create_symlink(victim, target.string() + ".tmp");
    ASSERT_TRUE(
        engine::SoundSynth::WriteWav(target.string(), 22050, 1, engine::SoundSynth::Tone(440, 440, 0.05, 22050, 0.5)));
    // Had the write gone through the link, this file would now begin with WAV data instead of the
    // text.
    std::ifstream in(victim);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "precious");
    EXPECT_TRUE(engine::AudioClip::LoadWav(target.string()) != nullptr);
}

TEST(SoundSynth, EncodedWavHeaderDescribesTheSamples) {
    const engine::SoundSynth::Samples samples{0, 1, -1, 32767, -32768};
    const auto bytes = engine::SoundSynth::EncodeWav(22050, 1, samples);
    // 44 header bytes, then five samples of two bytes each.
    ASSERT_EQ(bytes.size(), 44u + 10u);
    // Joins four bytes with the lowest first, whatever the byte order of the machine running the
    // test.
    auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
        return v;
    };
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    // The RIFF size leaves out the first eight bytes (the tag and the size itself): 54 - 8 = 46.
    EXPECT_EQ(u32(4), 36u + 10u);
    EXPECT_EQ(u32(24), 22050u);
    EXPECT_EQ(u32(40), 10u);
    EXPECT_EQ(bytes[44 + 6], 0xFFu); // 32767, little-endian
    EXPECT_EQ(bytes[44 + 7], 0x7Fu);
}

} // namespace
