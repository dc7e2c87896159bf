/*
 * Covers the audio manager from launch to restart: the objects it builds, the saved mute switch,
 * sound effects, and music that cross-fades between two looping channels. Sound effects are
 * checked through a recording device, music through the volume and playing state of the two
 * sources, with simulated time stepped between the calls. Each fixture test calls Launch before it
 * uses the behaviour; Restart rebuilds the engine on the same save folder to show what persists.
 * The final test runs without the fixture, to cover calls made before any launch.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "content/Program.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/RecordingAudioDevice.h"
#include "engine/save/SaveStore.h"
#include "framework/core/CorvelCore.h"
#include "framework/core/PubSubManager.h"
#include "framework/features/audio/AudioManager.h"
#include "framework/features/audio/AudioManagerBehaviour.h"
#include "framework/features/audio/DefaultSounds.h"
#include "support/HeadlessFixture.h"

namespace {
using Corvel::Scripts::Core::CorvelCore;
using Corvel::Scripts::Systems::AudioSystem::AudioManager;
using Corvel::Scripts::Systems::AudioSystem::AudioManagerBehaviour;
using Corvel::Scripts::Systems::AudioSystem::DefaultSounds;
using Corvel::Scripts::Systems::PubSubSystem::PubSubManager;
using engine::RecordingAudioDevice;

std::shared_ptr<const engine::AudioClip> Clip(const std::string& name) {
    // 2205 samples at 22050 Hz last 0.1 s, far shorter than the fades and waits below, so music is
    // still playing later only because its channels loop.
    return std::make_shared<engine::AudioClip>(name, 22050, 1, std::vector<std::int16_t>(2205, 100));
}

class AudioManagerTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        device = &engine::Audio::Install<RecordingAudioDevice>();
    }
    void Launch() { CorvelCore::Initialize({PubSubManager::LaunchInitialiser(), AudioManager::LaunchInitialiser()}); }
    // A new process on the same data folder.
    void Restart() {
        // The old engine goes before the services are reset, and the save store is reopened before
        // the new engine and launch, so the mute switch is read from disk and not from memory left
        // over. The device is installed again and its pointer replaced, as the old one belongs to
        // the previous run.
        engine.reset();
        Kestrun::Content::Program::ResetServices();
        engine::SaveStore::OpenDefault(data->Str());
        engine = std::make_unique<engine::Engine>();
        device = &engine::Audio::Install<RecordingAudioDevice>();
        Launch();
    }
    // Dereferences without a check, so this and the helpers below may be used only after Launch
    // has built the behaviour.
    AudioManagerBehaviour& Behaviour() { return *AudioManager::Behaviour(); }
    engine::AudioSource& Music(int i) { return *Behaviour().MusicAudioSource(i); }
    engine::AudioSource& Active() { return Music(Behaviour().ActiveMusicSourceIndex()); }
    // With channels 0 and 1, subtracting the active index from 1 gives the opposite one. Active
    // and Other are looked up on each call, so they swap meaning after a PlayMusic that switches
    // channels.
    engine::AudioSource& Other() { return Music(1 - Behaviour().ActiveMusicSourceIndex()); }

    RecordingAudioDevice* device = nullptr;
};

TEST_F(AudioManagerTest, BuildsItsChannelsUnderTheHolder) {
    Launch();
    auto* object = engine::SceneObject::Find("Audio Manager Behaviour");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetTransform().Parent()->Object().Name(), CorvelCore::ManagersBehavioursParentName);
    auto* holder = object->GetTransform().Find("Music Audio Sources");
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->ChildCount(), 2u);
    EXPECT_EQ(holder->Child(0)->Object().Name(), "Music Audio Source 1");
    EXPECT_EQ(holder->Child(1)->Object().Name(), "Music Audio Source 2");
    EXPECT_EQ(Behaviour().ThisAudioSource(), object->GetComponent<engine::AudioSource>());
    EXPECT_TRUE(Music(0).loop);
    EXPECT_FALSE(Music(0).playOnAwake);
}

// Launch must stay quick: the sounds are made (and written) only when first loaded.
TEST_F(AudioManagerTest, LaunchMakesNoSoundsAndLoadingWritesThem) {
    Launch();
    // The folder must be missing after launch, or the later check for Click.wav would prove
    // nothing about loading.
    EXPECT_FALSE(std::filesystem::exists(DefaultSounds::Folder()));
    auto click = DefaultSounds::Load(DefaultSounds::Click);
    EXPECT_TRUE(std::filesystem::exists(DefaultSounds::Folder() + "/Click.wav"));
    ASSERT_NE(click, nullptr);
    AudioManager::PlaySfx(click, 1.0f);
    EXPECT_EQ(device->OfKind(RecordingAudioDevice::Kind::OneShot).at(0).clip, "Click");
}

TEST_F(AudioManagerTest, FreshInstallIsAudibleAndMuteSurvivesARestart) {
    Launch();
    EXPECT_FALSE(AudioManager::IsMuted());
    // Loaded once and saved straight back.
    EXPECT_TRUE(engine::SaveStore::Default().Has("CV_M"));
    // 0.25 is the full music volume; the fade tests below measure against it.
    EXPECT_FLOAT_EQ(Music(0).Volume(), 0.25f);

    AudioManager::Mute();
    EXPECT_TRUE(engine::SaveStore::Default().GetBool("CV_M", false));
    Restart();
    EXPECT_TRUE(AudioManager::IsMuted());
    EXPECT_FLOAT_EQ(Music(0).Volume(), 0.0f);
    EXPECT_FLOAT_EQ(Music(1).Volume(), 0.0f);

    AudioManager::UnMute();
    // The opposite direction needs its own restart: a store that only ever kept the muted state
    // would pass the first half.
    Restart();
    EXPECT_FALSE(AudioManager::IsMuted());
}

TEST_F(AudioManagerTest, EverySetOfTheSwitchIsAnnounced) {
    Launch();
    int notices = 0;
    // Added after Launch, so only the three calls below are counted. The second Mute changes
    // nothing yet still counts, which makes three notices and not two.
    AudioManager::OnAudioStateChange.Add([&] { ++notices; });
    AudioManager::Mute();
    AudioManager::Mute();
    AudioManager::UnMute();
    EXPECT_EQ(notices, 3);
}

TEST_F(AudioManagerTest, SoundEffectsPlayOnlyWhenAudibleAndGiven) {
    struct Case {
        bool muted;
        bool withClip;
        std::size_t expected;
    } cases[] = {{false, true, 1}, {true, true, 0}, {false, false, 0}};
    Launch();
    for (const auto& c : cases) {
        // Shots are counted per row, so those of the row before must be cleared.
        device->Clear();
        // The switch is set explicitly in each row because the rows share one launch and the
        // second leaves it muted.
        c.muted ? AudioManager::Mute() : AudioManager::UnMute();
        AudioManager::PlaySfx(c.withClip ? Clip("Click") : nullptr, 0.5f);
        auto shots = device->OfKind(RecordingAudioDevice::Kind::OneShot);
        ASSERT_EQ(shots.size(), c.expected) << "muted " << c.muted << " clip " << c.withClip;
        if (!shots.empty()) {
            EXPECT_EQ(shots[0].clip, "Click");
            EXPECT_FLOAT_EQ(shots[0].volume, 0.5f);
        }
    }
}

TEST_F(AudioManagerTest, MusicAlternatesBetweenTheTwoChannelsStartingWithTheSecond) {
    Launch();
    // Each call moves to the channel that is not active. The first lands on 1, so the index counts
    // as 0 before any music has played.
    const int expected[] = {1, 0, 1, 0};
    for (int i = 0; i < 4; ++i) {
        auto clip = Clip("Song " + std::to_string(i));
        AudioManager::PlayMusic(clip, 0.1f);
        EXPECT_EQ(Behaviour().ActiveMusicSourceIndex(), expected[i]) << "call " << i;
        EXPECT_EQ(Music(expected[i]).clip, clip);
        EXPECT_TRUE(Music(expected[i]).IsPlaying());
        // Half a second lets the 0.1 s fade finish, so each call starts from a settled pair of
        // channels.
        Seconds(0.5);
    }
    AudioManager::PlayMusic(nullptr, 0.1f);
    EXPECT_EQ(Behaviour().ActiveMusicSourceIndex(), 0) << "a missing clip changes nothing";
}

TEST_F(AudioManagerTest, CrossFadeEndsAfterItsDurationAndStopsTheFadedChannel) {
    Launch();
    AudioManager::PlayMusic(Clip("First"), 0.1f);
    // The first song must be at full volume before the second call, or the halfway values below
    // would not be symmetrical.
    Seconds(0.5);
    AudioManager::PlayMusic(Clip("Second"), 1.0f);

    Seconds(0.5);
    // Halfway through the 1 s fade both channels stand at half of 0.25, that is 0.125. The
    // tolerance allows for time moving in whole frames.
    EXPECT_NEAR(Active().Volume(), 0.125f, 0.01f);
    EXPECT_NEAR(Other().Volume(), 0.125f, 0.01f);
    // The waits add up to 0.95 s and then 1.05 s, one just inside the fade and one just past it.
    // The faded channel must be stopped as well as silent, otherwise it would go on looping
    // unheard.
    Seconds(0.45);
    EXPECT_TRUE(Other().IsPlaying()) << "still fading out before the duration is up";
    Seconds(0.1);
    EXPECT_FLOAT_EQ(Active().Volume(), 0.25f);
    EXPECT_FLOAT_EQ(Other().Volume(), 0.0f);
    EXPECT_FALSE(Other().IsPlaying());
    EXPECT_TRUE(Active().IsPlaying());
}

TEST_F(AudioManagerTest, MutedMusicStartsSilentAndUnMuteMakesItAudible) {
    Launch();
    AudioManager::Mute();
    AudioManager::PlayMusic(Clip("Song"), 0.5f);
    Seconds(1.0);
    // Muting silences music without stopping it, so UnMute only has to raise the volume and the
    // song goes on; the next checks run with no frame between.
    EXPECT_TRUE(Active().IsPlaying());
    EXPECT_FLOAT_EQ(Active().Volume(), 0.0f);
    AudioManager::UnMute();
    EXPECT_FLOAT_EQ(Active().Volume(), 0.25f);
    EXPECT_TRUE(Active().IsPlaying());
}

TEST_F(AudioManagerTest, MutingDuringACrossFadeKeepsBothChannelsSilent) {
    Launch();
    AudioManager::PlayMusic(Clip("First"), 0.1f);
    Seconds(0.5);
    AudioManager::PlayMusic(Clip("Second"), 1.0f);
    Seconds(0.3);
    // Muted 0.3 s into a 1 s fade, while both channels are still audible.
    AudioManager::Mute();
    // The volumes are checked after each frame because a running fade keeps writing them; checking
    // only at the end would miss a channel that became audible for a moment.
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        ASSERT_FLOAT_EQ(Music(0).Volume(), 0.0f) << "frame " << frame;
        ASSERT_FLOAT_EQ(Music(1).Volume(), 0.0f) << "frame " << frame;
    }
    // Muting must not cancel the fade: it still runs to its end and stops the old channel.
    EXPECT_FALSE(Other().IsPlaying());
}

TEST_F(AudioManagerTest, UnMutingDuringAMutedCrossFadeEndsAudible) {
    Launch();
    AudioManager::Mute();
    AudioManager::PlayMusic(Clip("Song"), 1.0f);
    Seconds(0.3);
    AudioManager::UnMute();
    // The fade is 0.3 s old when the sound returns, so this runs to 1.3 s and past its end; the
    // final volume must be the audible 0.25, not the silence it began with.
    Seconds(1.0);
    EXPECT_FLOAT_EQ(Active().Volume(), 0.25f);
    EXPECT_TRUE(Active().IsPlaying());
}

TEST_F(AudioManagerTest, FadeWithoutLengthSwitchesAtOnce) {
    // Zero cannot be divided by to get a progress, and a negative length would never be reached by
    // counting up, so both must count as a fade that is already over.
    for (float duration : {0.0f, -1.0f}) {
        SCOPED_TRACE(duration);
        Launch();
        AudioManager::PlayMusic(Clip("First"), 0.1f);
        Seconds(0.5);
        // Taken after the first fade has finished, so a routine left over from the second shows up
        // as a higher count.
        const auto routinesBefore = engine->Routines().Count();
        AudioManager::PlayMusic(Clip("Second"), duration);
        Frames(2);
        EXPECT_FLOAT_EQ(Active().Volume(), 0.25f);
        EXPECT_FALSE(Other().IsPlaying());
        EXPECT_EQ(engine->Routines().Count(), routinesBefore) << "the fade must end";
        // Rebuilds the fixture by hand so the second duration starts from a new engine. SetUp
        // comes last in the pass because the framework calls TearDown once more after the test
        // body.
        TearDown();
        SetUp();
    }
}

TEST_F(AudioManagerTest, PauseAndResumeActOnTheActiveChannel) {
    Launch();
    AudioManager::PlayMusic(Clip("Song"), 0.1f);
    AudioManager::PauseMusic();
    EXPECT_FALSE(Active().IsPlaying());
    AudioManager::ResumeMusic();
    EXPECT_TRUE(Active().IsPlaying());
}

// Plain TEST, so there is no engine, device or launch behind these calls. IsMuted stays false even
// after Mute, since there is nothing yet to hold the switch.
TEST(AudioManagerBeforeLaunch, CallsDoNothing) {
    EXPECT_FALSE(AudioManager::IsMuted());
    AudioManager::Mute();
    AudioManager::PlaySfx(Clip("Click"), 1.0f);
    AudioManager::PlayMusic(Clip("Song"), 1.0f);
    EXPECT_FALSE(AudioManager::IsMuted());
}

} // namespace
