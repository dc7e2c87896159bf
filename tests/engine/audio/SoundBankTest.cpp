/*
 * Checks that a sound bank generates a registered sound on its first load, keeps the result as a
 * WAV file in the given folder and returns the same clip on later loads. A file already in the
 * folder wins over the generator.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Log.h"
#include "support/EngineOnlyFixture.h"

namespace {
using engine::SoundBank;
using engine::SoundSynth;

TEST(SoundBank, MakesMissingSoundsOnceAndUsesAFileReplacedByHand) {
    testsupport::TempDir dir;
    int made = 0;
    SoundBank bank(22050);
    bank.Add("Beep", [&] {
        ++made;
        return SoundSynth::Tone(880, 880, 0.05, 22050, 0.5);
    });
    bank.Add("Boop", [] { return SoundSynth::Tone(220, 220, 0.05, 22050, 0.5); });

    auto beep = bank.Load(dir.Str(), "Beep");
    ASSERT_NE(beep, nullptr);
    EXPECT_EQ(beep->Samples(), SoundSynth::Tone(880, 880, 0.05, 22050, 0.5));
    EXPECT_EQ(bank.Load(dir.Str(), "Beep"), beep) << "loaded once";
    EXPECT_EQ(made, 1);
    EXPECT_EQ(engine::AudioClip::LoadWav(SoundBank::FileOf(dir.Str(), "Beep"))->Samples(), beep->Samples());

    // This is written before the first load of Boop and lasts 0.1 s where its generator gives 0.05
    // s, so equal samples can only come from the file.
    const auto replacement = SoundSynth::Tone(330, 330, 0.1, 22050, 0.3);
    ASSERT_TRUE(SoundSynth::WriteWav(SoundBank::FileOf(dir.Str(), "Boop"), 22050, 1, replacement));
    EXPECT_EQ(bank.Load(dir.Str(), "Boop")->Samples(), replacement);

    engine::LogCapture log;
    EXPECT_EQ(bank.Load(dir.Str(), "Nope"), nullptr);
    EXPECT_FALSE(log.Entries().empty());
}

} // namespace
