/*
 * Plays the game without a window on a recording audio device and judges what would have been
 * heard by clip name, frame and volume. The whole-level tests go through Play, which steps the
 * game, moves the device's entries into a Heard after each frame and clears the device, so that no
 * entry is counted twice. The other tests drive the game themselves and read the device directly.
 * In each of them the game is made first, then the device is installed, and only then are the
 * sounds prepared, since preparing them can start music at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "app/HeadlessGame.h"
#include "content/GameAudio.h"
#include "content/GameScene.h"
#include "content/GameSounds.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/RecordingAudioDevice.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/CorvelSaveKeys.h"
#include "framework/core/SaveManager.h"
#include "framework/features/audio/AudioManager.h"
#include "framework/features/audio/DefaultSounds.h"
#include "game/crowds/Crowd.h"
#include "game/crowds/UserCrowdController.h"
#include "game/flow/GameController.h"
#include "game/flow/GameOverState.h"
#include "game/flow/MenuState.h"
#include "game/level/AdditionWall.h"
#include "game/level/MultiplyWall.h"
#include "game/level/WallHolder.h"
#include "game/presentation/Button.h"
#include "game/presentation/SoundToggle.h"
#include "game/presentation/UIGameplayManager.h"
#include "support/HeadlessFixture.h"

namespace {
using namespace Kestrun::Scripts::Systems;
using Corvel::Scripts::Systems::AudioSystem::AudioManager;
using Corvel::Scripts::Systems::AudioSystem::DefaultSounds;
using engine::RecordingAudioDevice;
using Kestrun::Content::GameSounds;
using Bot = kestrun_app::Bot;

// What a level sounded like: every one-shot by name with the frames it sounded on, the music
// started, and how often the player's units popped.
struct Heard {
    // Frame numbers are those counted by Play's step, starting at 1. A clip that sounds twice in
    // one frame has that frame listed twice.
    std::map<std::string, std::vector<int>> oneShots;
    std::vector<std::string> music;
    int unitPops = 0;
    bool won = false;
    bool silentThroughout = true;

    // Looks the name up without inserting it, so asking for a sound that was never heard gives 0
    // and leaves the map as it was.
    int Count(const std::string& name) const {
        auto it = oneShots.find(name);
        return it == oneShots.end() ? 0 : static_cast<int>(it->second.size());
    }
    // The fewest frames between two sounds of one name.
    int Closest(const std::string& name) const {
        // Starts at a huge value that any real gap undercuts. Frames 10, 14 and 17 have gaps of 4
        // and 3 and give 3; two sounds in one frame give 0. With fewer than two sounds the start
        // value comes back, so a check for a smallest gap would pass, and callers check the count
        // as well.
        int closest = 1 << 30;
        if (auto it = oneShots.find(name); it != oneShots.end())
            for (std::size_t i = 1; i < it->second.size(); ++i)
                closest = std::min(closest, it->second[i] - it->second[i - 1]);
        return closest;
    }
};

class GameAudioTest : public ::testing::Test {
protected:
    // A whole level with the bot, the win continued until its coins have landed.
    Heard Play(int level, Bot::Mode mode, bool muted) {
        // Handing over the level picks where this run starts, whatever an earlier Play in the same
        // test left in the shared data folder.
        kestrun_app::HeadlessGame game(data.Str(), &level);
        auto& device = engine::Audio::Install<RecordingAudioDevice>();
        GameSounds::PrepareAll();
        if (muted) AudioManager::Mute();
        Heard heard;
        const auto& scene = Kestrun::Content::GameScene::Current();
        // Counts the units' pops themselves, apart from their sounds, so the spacing test can
        // compare the two. The count stays 0 if the crowd has no death effect.
        if (auto* fx = scene.playerCrowd->GetCrowd()->UnitDeathFx()) fx->OnPlay.Add([&] { ++heard.unitPops; });
        int frame = 0;
        // One frame of the game and the sounds it caused. All frames in Play go through here; a
        // bare game.Frame() would leave its entries to be booked under a later frame number.
        auto step = [&] {
            game.Frame();
            ++frame;
            for (const auto& e : device.Entries()) {
                if (e.kind == RecordingAudioDevice::Kind::OneShot) heard.oneShots[e.clip].push_back(frame);
                // A cross-fade starts its loop again from the top: one start for the ear.
                const bool restart = !heard.music.empty() && heard.music.back() == e.clip;
                // Only looping clips count as music. Starts of A, A, B, A are kept as A, B, A: a
                // repeat of the last entry is dropped, while a return to an earlier loop is a new
                // start.
                if (e.kind == RecordingAudioDevice::Kind::Play && e.loop && !restart) heard.music.push_back(e.clip);
                if (e.kind == RecordingAudioDevice::Kind::OneShot && e.volume > 0) heard.silentThroughout = false;
            }
            device.Clear();
            // A loop makes an entry when it starts but goes on sounding afterwards, so the voices'
            // present volumes are looked at as well as the entries.
            for (int v = 0; v < 64; ++v)
                if (device.IsPlaying(v) && device.State(v).volume > 0) heard.silentThroughout = false;
        };
        Bot bot(mode);
        step();
        bot.Tap();
        Gameplay::GameOverState* over = nullptr;
        // Gives up after 7200 frames, so a level that does not end fails the test and does not
        // hang it.
        for (int i = 0; i < 120 * 60 && !over; ++i) {
            bot.Steer();
            step();
            over = dynamic_cast<Gameplay::GameOverState*>(scene.gameController->CurrentState().get());
        }
        EXPECT_NE(over, nullptr) << "the level ends";
        // GoogleTest's ASSERT macros return without a value and cannot be used in a function that
        // returns a Heard. Hence the EXPECT above and this return by hand, which also keeps the
        // null pointer from being read.
        if (!over) return heard;
        heard.won = over->PlayerWon;
        bot.Release();
        if (heard.won) {
            auto* button = scene.ui->continueButton.Get();
            // The button becomes active some time after the state has changed, so up to 120 frames
            // are stepped before it is tapped.
            for (int i = 0; i < 120 && !button->Owner().ActiveInHierarchy(); ++i) step();
            bot.TapOn(*button->Owner().GetComponent<engine::RectTransform>());
        }
        // These 240 frames are recorded too. After a win they take in the click, the coins and the
        // menu's music; after a loss they let the sting be heard.
        for (int i = 0; i < 4 * 60; ++i) step();
        return heard;
    }

    // GoogleTest builds a new fixture for each test, so settings such as a stored mute do not pass
    // from one test to another. Several Play calls within one test do share the folder.
    testsupport::TempDir data;
};

// One run and what it must sound like. Names in heard need at least one one-shot, names in
// notHeard must have none, and a clip in neither list is not judged by them.
struct Case {
    int level;
    Bot::Mode mode;
    bool won;
    std::vector<std::string> heard;
    std::vector<std::string> notHeard;
};

TEST_F(GameAudioTest, EachMomentOfALevelSoundsThroughTheSoundService) {
    const std::vector<Case> cases = {
        // Gates, the giant's fight and death, the chest, the win and its coins.
        {1,
         Bot::Mode::Best,
         true,
         {GameSounds::GiantHit, GameSounds::GiantDeath, GameSounds::ShieldBreak, GameSounds::ChestOpen, GameSounds::Win,
          DefaultSounds::Coin, DefaultSounds::Pop, DefaultSounds::Click},
         {GameSounds::Lose}},
        // Two fights with enemy crowds on the way.
        {2, Bot::Mode::Best, true, {DefaultSounds::Pop, GameSounds::GiantDeath, GameSounds::Win}, {GameSounds::Lose}},
        // Lost in a fight: pops, then the losing sting; no giant, no chest, no coins.
        {2,
         Bot::Mode::Idle,
         false,
         {DefaultSounds::Pop, GameSounds::Lose},
         {GameSounds::Win, GameSounds::GiantDeath, GameSounds::ChestOpen, DefaultSounds::Coin}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        const Heard heard = Play(c.level, c.mode, false);
        // Stops the test here if the run ended the other way, as the lists below fit only the
        // expected result.
        ASSERT_EQ(heard.won, c.won);
        for (const auto& name : c.heard) EXPECT_GT(heard.Count(name), 0) << name;
        for (const auto& name : c.notHeard) EXPECT_EQ(heard.Count(name), 0) << name;
        // The two gate sounds are added up because either kind of gate will do.
        EXPECT_GT(heard.Count(GameSounds::Gate) + heard.Count(GameSounds::GateMultiply), 0) << "gates passed";
        EXPECT_EQ(heard.Count(GameSounds::Win) + heard.Count(GameSounds::Lose), 1) << "one sting";
        EXPECT_EQ(heard.Count(GameSounds::GiantDeath), c.won ? 1 : 0) << "the giant dies once";
        // The menu's loop, then the one of play (and the menu's again after a won level).
        ASSERT_GE(heard.music.size(), 2u);
        EXPECT_EQ(heard.music[0], DefaultSounds::MusicA);
        EXPECT_EQ(heard.music[1], DefaultSounds::MusicB);
        EXPECT_FALSE(heard.silentThroughout);
    }
}

// A fight pops one unit a frame; a sound for each would be a buzz.
TEST_F(GameAudioTest, PopsAndHitsOfAFightAreSpacedOut) {
    const Heard heard = Play(2, Bot::Mode::Best, false);
    // Makes sure that the fight was big enough for the comparison to mean something.
    ASSERT_GT(heard.unitPops, 30);
    const int pops = heard.Count(DefaultSounds::Pop);
    EXPECT_GT(pops, 3);
    // At most one sound for two units: 31 pops allow 15 sounds, but not 16.
    EXPECT_LE(pops * 2, heard.unitPops) << "far fewer sounds than units";
    EXPECT_GE(heard.Closest(DefaultSounds::Pop), 3) << "at least 50 ms apart";
    // At least two hits are needed before there is a gap to measure; with one, Closest would
    // return its huge start value.
    EXPECT_GT(heard.Count(GameSounds::GiantHit), 1);
    EXPECT_GE(heard.Closest(GameSounds::GiantHit), 3);
}

TEST_F(GameAudioTest, MuteSilencesEverything) {
    const Heard heard = Play(1, Bot::Mode::Best, true);
    // A won level is full of moments that sound when not muted, so the silence checked next is not
    // just that of a run in which nothing happened.
    EXPECT_TRUE(heard.won);
    // The name after the arrows is read only when the check fails, and then the map has a first
    // entry to read.
    EXPECT_TRUE(heard.oneShots.empty()) << heard.oneShots.begin()->first;
    EXPECT_TRUE(heard.silentThroughout) << "no voice sounds above volume 0";
}

// Nothing is made before the program asks for the sounds (a window asks after its first frame).
TEST_F(GameAudioTest, NothingSoundsOrIsMadeBeforeTheSoundsAreLoaded) {
    const int level = 1;
    kestrun_app::HeadlessGame game(data.Str(), &level);
    auto& device = engine::Audio::Install<RecordingAudioDevice>();
    Bot bot(Bot::Mode::Best);
    game.Frame();
    bot.Tap();
    // Runs 600 frames, well into play, so that many moments pass which would sound if the clips
    // were there.
    for (int i = 0; i < 10 * 60; ++i) {
        bot.Steer();
        game.Frame();
    }
    EXPECT_TRUE(device.Entries().empty());
    EXPECT_FALSE(std::filesystem::exists(DefaultSounds::Folder()));

    // Asked for in the middle of a level, the sounds must join in with the music that belongs to
    // the present state and not begin with the menu's.
    GameSounds::PrepareAll();
    const auto started = device.OfKind(RecordingAudioDevice::Kind::Play);
    ASSERT_FALSE(started.empty());
    for (const auto& e : started) EXPECT_EQ(e.clip, DefaultSounds::MusicB) << "only the level's loop";
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(DefaultSounds::Folder()) / "Music B.wav"));
    EXPECT_EQ(std::filesystem::path(DefaultSounds::Folder()).parent_path(), data.Path()) << "in the data folder";
}

TEST_F(GameAudioTest, MusicRestsWhileTheGameIsInTheBackground) {
    const int level = 1;
    kestrun_app::HeadlessGame game(data.Str(), &level);
    auto& device = engine::Audio::Install<RecordingAudioDevice>();
    GameSounds::PrepareAll();
    for (int i = 0; i < 60; ++i) game.Frame();
    // Counts the voices that are playing a loop. One-shots are left out, so a click or a pop
    // cannot pass for music.
    auto sounding = [&] {
        int n = 0;
        for (int v = 0; v < 64; ++v) n += device.IsPlaying(v) && device.State(v).loop ? 1 : 0;
        return n;
    };
    ASSERT_EQ(sounding(), 1) << "the menu's loop";
    game.GetEngine().SendApplicationPause(true);
    game.Frame();
    EXPECT_EQ(sounding(), 0);
    game.GetEngine().SendApplicationPause(false);
    game.Frame();
    // Exactly one loop again: the music has come back, and no second copy runs beside it.
    EXPECT_EQ(sounding(), 1);
}

TEST_F(GameAudioTest, AGateSoundsHigherForAMultiply) {
    const int level = 1;
    kestrun_app::HeadlessGame game(data.Str(), &level);
    auto& device = engine::Audio::Install<RecordingAudioDevice>();
    GameSounds::PrepareAll();
    game.Frame();
    Crowds::Crowd* crowd = Kestrun::Content::GameScene::Current().playerCrowd->GetCrowd();
    struct GateCase {
        std::shared_ptr<const LevelGeneration::Wall> wall;
        const char* sound;
    } cases[] = {{std::make_shared<LevelGeneration::AdditionWall>(5), GameSounds::Gate},
                 {std::make_shared<LevelGeneration::MultiplyWall>(3), GameSounds::GateMultiply}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sound);
        auto* holder = engine::SceneObject::Create("Gate")->AddComponent<LevelGeneration::WallHolder>();
        // This gate is made by hand, so the test has to connect its sound itself, and does so
        // before the gate is activated.
        Kestrun::Content::GameAudio::WireGate(*holder);
        holder->Initialize(c.wall);
        // Drops what was recorded up to here, the previous gate's sound included, so that the one
        // shot expected below is this gate's own.
        device.Clear();
        holder->Activate(*crowd);
        holder->Activate(*crowd); // a gate is passed once
        const auto shots = device.OfKind(RecordingAudioDevice::Kind::OneShot);
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0].clip, c.sound);
    }
}

TEST_F(GameAudioTest, MenuSwitchTogglesTheStoredMute) {
    const int level = 1;
    kestrun_app::HeadlessGame game(data.Str(), &level);
    auto& device = engine::Audio::Install<RecordingAudioDevice>();
    GameSounds::PrepareAll();
    for (int i = 0; i < 30; ++i) game.Frame(); // the menu's entrance
    Kestrun::Scripts::UI::Elements::Toggle* toggle = nullptr;
    // The switch is found by its component and not by an object's name, so the menu's layout may
    // change without breaking the test.
    for (auto& o : engine::Engine::Current().Objects())
        if (auto* s = o->GetComponent<Kestrun::Scripts::UI::SoundToggle>()) toggle = s->toggle.Get();
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->IsOn()) << "a fresh install has sound";
    Bot bot(Bot::Mode::Idle);
    namespace Save = Corvel::Scripts::Systems::SaveSystem;
    const char* key = Corvel::Scripts::Core::CorvelSaveKeys::IsMuted;
    // The order matters, as a tap flips whatever state it finds. The first pass turns the sound
    // off from the fresh state, the second turns it on again.
    for (bool muted : {true, false}) {
        SCOPED_TRACE(muted);
        device.Clear();
        bot.TapOn(*toggle->Owner().GetComponent<engine::RectTransform>());
        game.Frame();
        EXPECT_EQ(toggle->IsOn(), !muted);
        EXPECT_EQ(AudioManager::IsMuted(), muted);
        // The fallback is the opposite of the expected value: with muted true it is false. A key
        // that was never written therefore fails the check and cannot pass by luck.
        EXPECT_EQ(Save::SaveManager::Load<bool>(key, !muted), muted);
        // The click sounds while the sound is on, at the moment of the press.
        EXPECT_EQ(device.OfKind(RecordingAudioDevice::Kind::OneShot).size(), muted ? 1u : 0u);
    }
    const auto state = Kestrun::Content::GameScene::Current().gameController->CurrentState();
    EXPECT_NE(dynamic_cast<Gameplay::MenuState*>(state.get()), nullptr) << "the switch does not start the level";
}

} // namespace
