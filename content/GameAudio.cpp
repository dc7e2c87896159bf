/*
 * Turns game events into sounds. Handlers for states, unit pops, coins, gates and the finish
 * choose a cue, and most pass it to the static Play, which forwards it to the enabled instance.
 * PlayNow then sends it one of three ways: a spaced stream with rising pitch, the music, or a
 * single effect. Clips arrive later than the component may be enabled, so HandleReady fills in
 * what had to wait for them.
 */
#include "content/GameAudio.h"

#include "engine/anim/ParticleEffect.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "framework/features/audio/AudioManager.h"
#include "framework/features/audio/ButtonAudioController.h"
#include "framework/features/audio/CustomAudioPitchController.h"
#include "framework/services/CurrencyManager.h"
#include "framework/services/CurrencySettings.h"
#include "game/crowds/Crowd.h"
#include "game/crowds/Giant.h"
#include "game/flow/GameController.h"
#include "game/flow/GameOverState.h"
#include "game/flow/GameplayState.h"
#include "game/flow/MenuState.h"
#include "game/level/Chest.h"
#include "game/level/MultiplyWall.h"
#include "game/level/WallHolder.h"
#include "game/presentation/Button.h"

namespace Kestrun::Content {
using Corvel::Scripts::Systems::AudioSystem::AudioManager;
using Corvel::Scripts::Utilities::CustomAudioPitchController;
using Cue = GameSounds::Cue;
namespace Currency = Corvel::Scripts::Systems::GameCurrencySystem;
namespace Gameplay = Scripts::Systems::Gameplay;

namespace {
// The instance that static Play calls reach. The last one enabled takes the place.
engine::Ref<GameAudio> current;

// Volume of each single sound on the effects channel.
float VolumeOf(Cue cue) {
    switch (cue) {
    case Cue::Click: return 0.6f;
    case Cue::Gate: return 0.8f;
    case Cue::GateMultiply: return 0.9f;
    case Cue::GiantDeath: return 0.6f;
    case Cue::ShieldBreak: return 0.45f;
    case Cue::ChestOpen: return 0.8f;
    case Cue::Win:
    case Cue::Lose: return 0.9f;
    default: return 1.0f;
    }
}

Currency::CurrencySettings* Coins() { return Currency::CurrencyManager::Get(Currency::CurrencyType::Default); }

// A stream's pitch starts low, climbs a step with each sound and sinks back when it pauses.
CustomAudioPitchController* PitchStream(engine::Transform& parent, const std::string& name, float volume, float top,
                                        float step, float sink) {
    // The source gets no clip here; HandleReady assigns it once the sounds are loaded. With the
    // pops' step of 0.02 and top of 1.35, an unbroken climb from 1.0 reaches the top at about the
    // 18th step.
    engine::SceneObject* object = engine::SceneObject::Create(name, &parent);
    auto* source = object->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    auto* pitch = object->AddComponent<CustomAudioPitchController>();
    pitch->audioSource = source;
    pitch->volume = volume;
    pitch->startPitch = pitch->minPitch = 1.0f;
    pitch->maxPitch = top;
    pitch->pitchIncrementStep = step;
    pitch->pitchDecrementSpeed = sink;
    return pitch;
}
} // namespace

GameAudio* GameAudio::Current() { return current.Get(); }

void GameAudio::Play(Cue cue) {
    if (GameAudio* audio = current.Get()) audio->PlayNow(cue);
}

void GameAudio::WireGate(Scripts::Systems::LevelGeneration::WallHolder& gate) {
    auto* g = &gate;
    // The wall is looked up when the gate fires, not when it is wired, so the sound matches the
    // wall it holds at that moment.
    gate.onActivated.Add([g] {
        using Scripts::Systems::LevelGeneration::MultiplyWall;
        Play(dynamic_cast<const MultiplyWall*>(g->GetWall()) ? Cue::GateMultiply : Cue::Gate);
    });
}

void GameAudio::WireFinish(Scripts::Systems::Crowds::Giant& giant, Scripts::Systems::LevelGeneration::Chest& chest) {
    auto* g = &giant;
    giant.OnUnitCountChange.Add([g](int hp, int taken) {
        // Hits that land after the killing blow take nothing; setting the hit points up is no hit.
        if (taken <= 0) return;
        // Death replaces the hit sound. With 100 hit points in total, a change to 70 with 30 taken
        // sounds a hit, while the blow that kills sounds the death and the shield together.
        if (g->IsDead()) {
            Play(Cue::GiantDeath);
            Play(Cue::ShieldBreak);
        } else if (hp < g->TotalHp()) {
            Play(Cue::GiantHit);
        }
    });
    chest.onPrepareToOpen.Add([] { Play(Cue::ChestOpen); });
}

void GameAudio::OnCreated() {
    pops.pitch = PitchStream(GetTransform(), "Pops", 0.45f, 1.35f, 0.02f, 0.5f);
    hits.pitch = PitchStream(GetTransform(), "Giant Hits", 0.65f, 1.3f, 0.02f, 0.4f);
    coins.pitch = PitchStream(GetTransform(), "Coins", 0.5f, 1.6f, 0.04f, 0.8f);
}

void GameAudio::OnEnabled() {
    // Set before the catch-up calls below, because HandleState may go through the static Play,
    // which needs a current instance.
    current = this;
    if (auto* game = gameController.Get()) game->OnStateChanged.Add(this, &GameAudio::HandleState);
    // The effect is kept in its own reference, so OnDisabled unsubscribes from the same one it
    // subscribed to here.
    if (auto* crowd = playerCrowd.Get()) popEffect = crowd->UnitDeathFx();
    if (auto* fx = popEffect.Get()) fx->OnPlay.Add(this, &GameAudio::HandlePop);
    if (auto* coinsCurrency = Coins()) coinsCurrency->OnValueChange.Add(this, &GameAudio::HandleCoins);
    GameSounds::OnReady().Add(this, &GameAudio::HandleReady);
    // Events raised before this component was enabled are missed, so the present state, and after
    // it the loaded sounds, are handled by hand.
    if (auto* game = gameController.Get(); game && game->CurrentState()) HandleState(game->CurrentState());
    if (GameSounds::Ready()) HandleReady();
}

void GameAudio::OnDisabled() {
    // Cleared only if still this one, since another instance may have been enabled in the
    // meantime.
    if (current == this) current = engine::Ref<GameAudio>();
    if (auto* game = gameController.Get()) game->OnStateChanged.Remove(this, &GameAudio::HandleState);
    if (auto* fx = popEffect.Get()) fx->OnPlay.Remove(this, &GameAudio::HandlePop);
    if (auto* coinsCurrency = Coins()) coinsCurrency->OnValueChange.Remove(this, &GameAudio::HandleCoins);
    GameSounds::OnReady().Remove(this, &GameAudio::HandleReady);
    // Without this reset, StartMusic would take the same cue as already playing after the next
    // enable and return early.
    musicStarted = false;
}

void GameAudio::OnApplicationPause(bool paused) {
    if (!musicStarted) return;
    paused ? AudioManager::PauseMusic() : AudioManager::ResumeMusic();
}

// Any cue other than Pop and GiantHit falls to coins, so call it only for the three stream cues.
GameAudio::Stream& GameAudio::StreamOf(Cue cue) { return cue == Cue::Pop ? pops : cue == Cue::GiantHit ? hits : coins; }

void GameAudio::PlayNow(Cue cue) {
    if (!GameSounds::Ready()) return;
    if (cue == Cue::Pop || cue == Cue::GiantHit || cue == Cue::Coin) {
        // A fight pops a unit a frame: one sound each would be a buzz, so the stream is spaced.
        Stream& stream = StreamOf(cue);
        const float interval = cue == Cue::Pop ? popInterval : cue == Cue::GiantHit ? hitInterval : coinInterval;
        const double now = engine::Time::UnscaledNow();
        // A dropped sound leaves the last time untouched, so a steady flow still sounds at
        // intervals. With 0.07 between pops, one at 10.00 plays, one at 10.05 is dropped and one
        // at 10.08 plays. Unscaled time keeps this spacing when game time is slowed.
        if (now - stream.last < interval) return;
        stream.last = now;
        if (auto* pitch = stream.pitch.Get()) pitch->PlayEffect();
        return;
    }
    if (cue == Cue::MenuMusic || cue == Cue::PlayMusic) return StartMusic(cue);
    AudioManager::PlaySfx(GameSounds::Clip(cue), VolumeOf(cue));
}

void GameAudio::HandleState(const std::shared_ptr<Scripts::Systems::StateMachine::State>& state) {
    auto* s = state.get();
    if (dynamic_cast<Gameplay::MenuState*>(s))
        StartMusic(Cue::MenuMusic);
    else if (dynamic_cast<Gameplay::GameplayState*>(s))
        StartMusic(Cue::PlayMusic);
    else if (auto* over = dynamic_cast<Gameplay::GameOverState*>(s))
        Play(over->PlayerWon ? Cue::Win : Cue::Lose);
}

void GameAudio::StartMusic(Cue cue) {
    // Entering a state that wants the loop already running lets it play on instead of starting it
    // over.
    if (musicStarted && music == cue) return;
    // Recorded before the readiness check, so HandleReady knows which loop to start.
    music = cue;
    if (!GameSounds::Ready()) return; // started once the sounds are loaded
    musicStarted = true;
    AudioManager::PlayMusic(GameSounds::Clip(cue), musicFade);
}

void GameAudio::HandleReady() {
    if (auto* p = pops.pitch.Get()) p->audioClip = GameSounds::Clip(Cue::Pop);
    if (auto* h = hits.pitch.Get()) h->audioClip = GameSounds::Clip(Cue::GiantHit);
    if (auto* c = coins.pitch.Get()) c->audioClip = GameSounds::Clip(Cue::Coin);
    if (auto* root = canvas.Get()) {
        for (auto* button : root->GetComponentsInChildren<Scripts::UI::Elements::Button>(true)) {
            auto* click = button->Owner().GetComponent<Corvel::Scripts::UI::ButtonAudioController>();
            // A click controller already on the button is reused, so handling readiness again does
            // not add a second one.
            if (!click) click = button->Owner().AddComponent<Corvel::Scripts::UI::ButtonAudioController>();
            click->SetAudioClip(GameSounds::Clip(Cue::Click));
        }
    }
    if (!musicStarted) {
        // With no state yet, the music waits: its default is the menu loop, and the first menu or
        // play state will choose the right one.
        if (auto* game = gameController.Get(); game && game->CurrentState()) StartMusic(music);
    }
}

void GameAudio::HandlePop() { Play(Cue::Pop); }

void GameAudio::HandleCoins(float, float delta) {
    // Only gains sound; spending gives a negative delta and stays silent.
    if (delta > 0) Play(Cue::Coin);
}

} // namespace Kestrun::Content
