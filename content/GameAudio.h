#pragma once
#include <memory>

#include "content/GameSounds.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class ParticleEffect;
}
namespace Corvel::Scripts::Utilities {
class CustomAudioPitchController;
}
namespace Kestrun::Scripts::Systems::StateMachine {
class State;
}
namespace Kestrun::Scripts::Systems::Gameplay {
class GameController;
}
namespace Kestrun::Scripts::Systems::Crowds {
class Crowd;
class Giant;
} // namespace Kestrun::Scripts::Systems::Crowds
namespace Kestrun::Scripts::Systems::LevelGeneration {
class Chest;
class WallHolder;
} // namespace Kestrun::Scripts::Systems::LevelGeneration

namespace Kestrun::Content {

/// The game's sound: a music loop for the menu and one for play, a sting when a level is won or
/// lost, and the sounds of its moments (gates, pops in fights, the giant's hits and death, the
/// shield, the chest, coins landing, buttons). Everything goes through the sound service, so its
/// mute switch silences all of it; nothing sounds before the sounds are loaded. Sounds that come
/// in streams (pops, hits, coins) are spaced out and climb in pitch as they repeat.
class GameAudio : public engine::Component {
public:
    engine::Ref<Scripts::Systems::Gameplay::GameController> gameController;
    engine::Ref<Scripts::Systems::Crowds::Crowd> playerCrowd;
    /// Every button below it clicks.
    engine::Ref<engine::SceneObject> canvas;
    /// Shortest time between two sounds of one stream, in unscaled seconds.
    float popInterval = 0.07f;
    float hitInterval = 0.09f;
    float coinInterval = 0.035f;
    float musicFade = 0.8f;

    /// The sounding GameAudio of the scene (null when none is enabled).
    static GameAudio* Current();
    /// Plays a moment's sound through the current GameAudio; nothing without one.
    static void Play(GameSounds::Cue cue);
    /// Hooks a gate of a tile template: passing it sounds, higher for a multiply.
    static void WireGate(Scripts::Systems::LevelGeneration::WallHolder& gate);
    /// Hooks the giant and the chest of a finish tile template.
    static void WireFinish(Scripts::Systems::Crowds::Giant& giant, Scripts::Systems::LevelGeneration::Chest& chest);

    /// The music cue playing (or waiting for the sounds), PlayMusic or MenuMusic.
    GameSounds::Cue Music() const { return music; }

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    /// The music rests while the game is in the background.
    void OnApplicationPause(bool paused) override;

private:
    struct Stream {
        engine::Ref<Corvel::Scripts::Utilities::CustomAudioPitchController> pitch;
        double last = -1e9;
    };
    Stream& StreamOf(GameSounds::Cue cue);
    void PlayNow(GameSounds::Cue cue);
    void HandleState(const std::shared_ptr<Scripts::Systems::StateMachine::State>& state);
    void HandleReady();
    void HandlePop();
    void HandleCoins(float amount, float delta);
    void StartMusic(GameSounds::Cue cue);

    Stream pops, hits, coins;
    GameSounds::Cue music = GameSounds::Cue::MenuMusic;
    bool musicStarted = false;
    engine::Ref<engine::ParticleEffect> popEffect;
};

} // namespace Kestrun::Content
