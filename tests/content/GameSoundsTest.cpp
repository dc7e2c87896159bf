/*
 * Renders each cue of the game to 16-bit samples and checks the waveform by arithmetic instead of
 * by ear. SoundOf fetches the samples, and the small measuring functions reduce them to a peak, a
 * mean, an average step and a crossing rate. The first test holds every cue to limits on level,
 * offset and edges, with separate edge rules for loops and one-shots. The second compares the
 * pitch of two gate sounds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/GameSounds.h"
#include "engine/audio/SoundBank.h"
#include "framework/features/audio/DefaultSounds.h"

namespace {
using Corvel::Scripts::Systems::AudioSystem::DefaultSounds;
using Kestrun::Content::GameSounds;
using Samples = std::vector<std::int16_t>;
constexpr int kRate = DefaultSounds::SampleRate;
constexpr double kFull = 32767.0;

// The game's own bank goes first; a cue it lacks is generated by the framework's default sounds
// under the same name.
Samples SoundOf(GameSounds::Cue cue) {
    const std::string name = GameSounds::NameOf(cue);
    return GameSounds::Bank().Has(name) ? GameSounds::Bank().Generate(name) : DefaultSounds::Generate(name);
}

int Peak(const Samples& s, std::size_t from, std::size_t to) {
    int peak = 0;
    for (std::size_t i = from; i < to && i < s.size(); ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    return peak;
}

double Mean(const Samples& s) {
    double sum = 0;
    for (auto v : s) sum += v;
    return s.empty() ? 0 : sum / static_cast<double>(s.size());
}

// Averages the to - from - 1 steps between neighbouring samples. Unlike Peak it does not clamp, so
// the range must lie inside the buffer and hold at least two samples.
double MeanStep(const Samples& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from + 1; i < to; ++i) sum += std::abs(s[i] - s[i - 1]);
    return sum / static_cast<double>(to - from - 1);
}

// Upward zero crossings a second over the loud part: a rough measure of how high a sound is.
double Crossings(const Samples& s) {
    // A crossing counts only if a sample within about 40 of it exceeds a quarter of the overall
    // peak, which keeps faint tails out.
    const int loud = Peak(s, 0, s.size()) / 4;
    int count = 0, first = -1, last = -1;
    for (std::size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] < 0 && s[i] >= 0 && Peak(s, i > 40 ? i - 40 : 0, i + 40) > loud) {
            if (first < 0) first = static_cast<int>(i);
            last = static_cast<int>(i);
            ++count;
        }
    // n crossings span n - 1 periods: 11 of them over a tenth of a second give 100 a second.
    return count > 1 ? (count - 1) * static_cast<double>(kRate) / (last - first) : 0;
}

// Every sound the game plays: audible, never clipped, free of DC, and without a jump where it
// starts or ends (a one-shot rises from and falls to silence; a loop's end runs into its start).
TEST(GameSounds, EverySoundIsCleanAtItsEdgesAndFreeOfOffset) {
    for (std::size_t c = 0; c < GameSounds::CueCount; ++c) {
        const auto cue = static_cast<GameSounds::Cue>(c);
        SCOPED_TRACE(GameSounds::NameOf(cue));
        const Samples s = SoundOf(cue);
        ASSERT_GT(s.size(), static_cast<std::size_t>(kRate / 50));
        const int peak = Peak(s, 0, s.size());
        EXPECT_GT(peak, 0.25 * kFull) << "loud enough to be designed for";
        EXPECT_LE(peak, 0.9 * kFull + 1) << "headroom for the mix";
        EXPECT_LT(std::fabs(Mean(s)), 0.002 * kFull) << "no DC";
        const bool loop = cue == GameSounds::Cue::MenuMusic || cue == GameSounds::Cue::PlayMusic;
        if (loop) {
            EXPECT_GT(s.size(), static_cast<std::size_t>(6 * kRate)) << "a loop, not a blip";
            // Average steps of 100 at both ends give 200 here, so the seam may jump by up to 608.
            const double around = MeanStep(s, s.size() - 64, s.size()) + MeanStep(s, 0, 64);
            EXPECT_LE(std::abs(s.front() - s.back()), 3.0 * around + 8) << "the loop joins itself";
        } else {
            const std::size_t edge = kRate / 2000; // half a millisecond
            EXPECT_EQ(s.front(), 0);
            EXPECT_EQ(s.back(), 0);
            EXPECT_LT(Peak(s, 0, edge), 0.15 * peak) << "starts softly";
            EXPECT_LT(Peak(s, s.size() - edge, s.size()), 0.15 * peak) << "ends softly";
        }
    }
}

TEST(GameSounds, AMultiplyGateSoundsHigherThanAnAddition) {
    EXPECT_GT(Crossings(SoundOf(GameSounds::Cue::GateMultiply)), 1.2 * Crossings(SoundOf(GameSounds::Cue::Gate)));
}

} // namespace
