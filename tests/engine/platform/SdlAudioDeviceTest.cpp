/*
 * Opens the SDL audio device with a chosen driver and checks that voices play, pause and loop, and
 * that the right sound comes out. The driver is forced through an SDL hint that must be set before
 * SdlAudioDevice::Open. For the output tests SDL's disk driver writes the mix to a raw file, which
 * Recorded reads back and DominantHz or a plain loop examines. Those tests sample the file while
 * the device is open and judge it after the device is closed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <SDL.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundSynth.h"
#include "engine/platform/SdlAudioDevice.h"
#include "support/EngineOnlyFixture.h"

namespace {
using engine::SdlAudioDevice;

// Forces one audio driver for the test's lifetime.
struct DriverOverride {
    // Override priority lets the hint win even when the environment names a driver, so the result
    // doesn't depend on the machine running the test.
    explicit DriverOverride(const char* driver) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    }
    ~DriverOverride() { SDL_ResetHint(SDL_HINT_AUDIODRIVER); }
};

TEST(SdlAudioDevice, FallsBackToTheDummyDriverWhenNoDeviceOpens) {
    // No driver has this name, so the first attempt to open must fail and the fallback is what
    // gets tested.
    DriverOverride missing("no-such-driver");
    auto device = SdlAudioDevice::Open();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->Name(), "dummy");
    auto voice = device->CreateVoice();
    ASSERT_NE(voice, engine::AudioDevice::NoVoice);
    auto clip = std::make_shared<engine::AudioClip>("Tone", 22050, 1,
                                                    engine::SoundSynth::Tone(440, 440, 0.5, 22050, 0.5));
    device->Play(voice, clip, true);
    EXPECT_TRUE(device->IsPlaying(voice));
    device->Pause(voice);
    EXPECT_FALSE(device->IsPlaying(voice));
    device->Resume(voice);
    EXPECT_TRUE(device->IsPlaying(voice));
}

// Effects played at many pitches fill the converted-clip cache; the music converted once before
// them must play on, not be thrown out from under its channel.
TEST(SdlAudioDevice, ASoundingLoopSurvivesACacheFullOfPitchedEffects) {
    DriverOverride dummy("dummy");
    auto device = SdlAudioDevice::Open();
    ASSERT_NE(device, nullptr);
    auto music = device->CreateVoice();
    // A voice of its own, so that the pitch changes below touch only the effects and not the
    // music.
    auto effects = device->CreateVoice();
    auto loop = std::make_shared<engine::AudioClip>("Loop", 22050, 1,
                                                    engine::SoundSynth::Tone(220, 220, 1.0, 22050, 0.3));
    device->Play(music, loop, true);
    auto blip = std::make_shared<engine::AudioClip>("Blip", 22050, 1,
                                                    engine::SoundSynth::Tone(880, 880, 0.01, 22050, 0.3));
    for (int i = 0; i < 300; ++i) {
        // Runs from 0.5 to 3.49 in steps of 0.01: 300 different pitches, each asking for its own
        // conversion of the same clip.
        device->SetPitch(effects, 0.5f + 0.01f * static_cast<float>(i));
        device->PlayOneShot(effects, blip, 1.0f);
    }
    EXPECT_TRUE(device->IsPlaying(music));
}

// Reads the disk driver's raw output (signed 16-bit stereo) once it holds `seconds` of sound.
std::vector<std::int16_t> Recorded(const std::filesystem::path& file, int frequency, double seconds) {
    // Size in bytes: a stereo frame of 16-bit samples takes 4. At 48000 Hz, 0.3 seconds is 14400
    // frames or 57600 bytes.
    const auto wanted = static_cast<std::uintmax_t>(frequency * seconds) * 4;
    // Bounds the wait, so that a driver that writes nothing fails the test instead of hanging it.
    // After the deadline whatever is there gets returned, possibly nothing.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::error_code ec;
    while (std::chrono::steady_clock::now() < deadline) {
        // Existence is asked first because file_size reports an error as the largest possible
        // value, which would pass for enough sound.
        if (std::filesystem::exists(file, ec) && std::filesystem::file_size(file, ec) >= wanted) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<std::int16_t> samples(wanted / 2);
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(wanted));
    // Trims the buffer to the bytes really read, so a short file doesn't end in zeros that would
    // look like silence.
    samples.resize(static_cast<std::size_t>(in.gcount()) / 2);
    return samples;
}

// Frequency from upward zero crossings of the left channel over its loud part.
double DominantHz(const std::vector<std::int16_t>& stereo, int frequency) {
    int crossings = 0, first = -1, last = -1;
    // Samples alternate left and right, so a step of 2 stays on the left channel; starting at 2
    // gives the first comparison a predecessor.
    for (std::size_t i = 2; i + 1 < stereo.size(); i += 2) {
        if (stereo[i - 2] < 0 && stereo[i] >= 0 && std::abs(stereo[i]) < 20000) {
            const int frame = static_cast<int>(i / 2);
            if (first < 0) first = frame;
            last = frame;
            ++crossings;
        }
    }
    // A single crossing spans no time and would divide by zero below, so it counts as no tone.
    if (crossings < 2) return 0;
    // n crossings enclose n - 1 periods: 45 crossings spread over 4800 frames at 48000 Hz give 44
    // * 48000 / 4800 = 440 Hz.
    return (crossings - 1) * static_cast<double>(frequency) / (last - first);
}

TEST(SdlAudioDevice, DiskDriverReceivesTheMixedToneAtItsPitch) {
    struct Case {
        float pitch;
        double hz;
    } cases[] = {{1.0f, 440.0}, {2.0f, 880.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        testsupport::TempDir dir;
        const auto file = dir.Path() / "mixed.raw";
        // Names the disk driver's output file; it must be in the environment before the device
        // opens.
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        DriverOverride disk("disk");
        std::vector<std::int16_t> samples;
        int frequency = 0;
        {
            // The inner scope closes the device before the variable is unset and before the
            // temporary directory goes away.
            auto device = SdlAudioDevice::Open();
            ASSERT_NE(device, nullptr);
            ASSERT_EQ(device->Name(), "disk");
            frequency = device->Frequency();
            auto voice = device->CreateVoice();
            device->SetPitch(voice, c.pitch);
            auto clip = std::make_shared<engine::AudioClip>("Tone", 22050, 1,
                                                            engine::SoundSynth::Tone(440, 440, 1.0, 22050, 0.5));
            device->PlayOneShot(voice, clip, 1.0f);
            samples = Recorded(file, frequency, 0.3);
        }
        unsetenv("SDL_DISKAUDIOFILE");
        ASSERT_FALSE(samples.empty());
        int peak = 0;
        for (auto s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 8000) << "the tone reached the output";
        // A tolerance of 3 percent is about 13 Hz at 440 and 26 Hz at 880, far too narrow to
        // confuse the two pitches.
        EXPECT_NEAR(DominantHz(samples, frequency), c.hz, c.hz * 0.03);
    }
}

TEST(SdlAudioDevice, SilentVoiceWritesSilence) {
    testsupport::TempDir dir;
    const auto file = dir.Path() / "silent.raw";
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    DriverOverride disk("disk");
    std::vector<std::int16_t> samples;
    {
        auto device = SdlAudioDevice::Open();
        ASSERT_NE(device, nullptr);
        auto voice = device->CreateVoice();
        // Set before Play, so that not even the first mixed buffer can carry sound.
        device->SetVolume(voice, 0.0f);
        device->Play(
            voice,
            std::make_shared<engine::AudioClip>("Tone", 22050, 1, engine::SoundSynth::Tone(440, 440, 1.0, 22050, 0.5)),
            true);
        samples = Recorded(file, device->Frequency(), 0.2);
    }
    unsetenv("SDL_DISKAUDIOFILE");
    // Without this an empty recording would pass the loop below, having no sample to refuse.
    ASSERT_FALSE(samples.empty());
    for (auto s : samples) ASSERT_EQ(s, 0);
}

} // namespace
