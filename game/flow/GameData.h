#pragma once
#include <memory>

#include "framework/core/InvokeOnAppLaunch.h"
#include "game/flow/GameSettings.h"
#include "game/flow/ValueTracker.h"

namespace Kestrun::Scripts::Systems::Gameplay {

/// What the whole game shares: its settings and the two persisted level counters.
class GameData {
public:
    static Corvel::Scripts::Core::LaunchInitialiser LaunchInitialiser() { return {"GameData", &Initialize, {}}; }

    static const Gameplay::GameSettings& GameSettings() { return *gameSettings; }
    static inline std::unique_ptr<ValueTracker> CurrentLevel;
    static inline std::unique_ptr<ValueTracker> TotalLevelStarted;

private:
    static void Initialize();
    static void Reset();
    static inline std::shared_ptr<const Gameplay::GameSettings> gameSettings =
        std::make_shared<Gameplay::GameSettings>();
};

/// The game's own keys of the save store.
struct SaveKeys {
    static constexpr const char* CurrentLevel = "crntlvl";
    static constexpr const char* TotalLevelsStarted = "ttllvlsstrtd";
    /// Coins of a won level not yet paid into the balance (see PendingReward).
    static constexpr const char* PendingReward = "pndngrwrd";
};

/// The engine's default tag names.
struct Tags {
    static constexpr const char* Untagged = "Untagged";
    static constexpr const char* Respawn = "Respawn";
    static constexpr const char* Finish = "Finish";
    static constexpr const char* EditorOnly = "EditorOnly";
    static constexpr const char* MainCamera = "MainCamera";
    static constexpr const char* Player = "Player";
    static constexpr const char* GameController = "GameController";
};

/// The engine's default layer names.
struct Layers {
    static constexpr const char* Default = "Default";
    static constexpr const char* TransparentFX = "TransparentFX";
    static constexpr const char* IgnoreRaycast = "Ignore Raycast";
    static constexpr const char* Water = "Water";
    static constexpr const char* UI = "UI";
};

} // namespace Kestrun::Scripts::Systems::Gameplay
