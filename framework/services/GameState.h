/*
 * Names the global states and turns a state into text for messages; it holds no state itself.
 */
#pragma once
#include <string>

namespace Corvel::Scripts::Systems::GameStateSystem {

/// The framework's global game state.
enum class GameState { None = 0, Menu = 1, PreGame = 2, Game = 3, LevelComplete = 4, LevelFailed = 5 };

/// "Menu" for GameState::Menu.
inline std::string GameStateName(GameState state) {
    switch (state) {
    case GameState::None: return "None";
    case GameState::Menu: return "Menu";
    case GameState::PreGame: return "PreGame";
    case GameState::Game: return "Game";
    case GameState::LevelComplete: return "LevelComplete";
    case GameState::LevelFailed: return "LevelFailed";
    }
    // Reached only by a number outside the enum: a state cast from 9 reads "9" instead of failing.
    return std::to_string(static_cast<int>(state));
}

} // namespace Corvel::Scripts::Systems::GameStateSystem
