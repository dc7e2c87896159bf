#pragma once
#include <cstddef>
#include <memory>

#include "engine/core/Event.h"

namespace engine {
class AudioClip;
class SoundBank;
} // namespace engine

namespace Kestrun::Content {

/// The sounds of the game: which clip each moment plays, the game's own sounds (synthesised as
/// the framework's are and kept beside them in the data folder), and their loading, which waits
/// until the program is ready for it (after the first frame in a window).
class GameSounds {
public:
    enum class Cue {
        Click,
        Pop,
        Coin,
        Gate,
        GateMultiply,
        GiantHit,
        GiantDeath,
        ShieldBreak,
        ChestOpen,
        Win,
        Lose,
        MenuMusic,
        PlayMusic,
    };
    static constexpr std::size_t CueCount = static_cast<std::size_t>(Cue::PlayMusic) + 1;

    static constexpr const char* Gate = "Gate";
    static constexpr const char* GateMultiply = "Gate Multiply";
    static constexpr const char* GiantHit = "Giant Hit";
    static constexpr const char* GiantDeath = "Giant Death";
    static constexpr const char* ShieldBreak = "Shield Break";
    static constexpr const char* ChestOpen = "Chest Open";
    static constexpr const char* Win = "Win";
    static constexpr const char* Lose = "Lose";

    /// The game's own sounds (the framework's click, pop, coin and music come from its bank).
    static engine::SoundBank& Bank();
    /// The name of a cue's sound.
    static const char* NameOf(Cue cue);

    /// Loads the clip of the next cue not loaded yet (one a call, so a window can spread the work
    /// over frames); raises OnReady after the last. False once every clip is loaded.
    static bool PrepareNext();
    static void PrepareAll();
    static bool Ready();
    /// The clip of a cue; null until it is loaded.
    static const std::shared_ptr<const engine::AudioClip>& Clip(Cue cue);

    /// Raised once every clip is loaded.
    static engine::Event<>& OnReady();
};

} // namespace Kestrun::Content
