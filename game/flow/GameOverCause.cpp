/*
 * Turns a level's outcome into the word that GameplayState reports as its result.
 */
#include "game/flow/GameOverCause.h"

namespace Kestrun::Scripts::Systems::Gameplay {

const char* GameOverCauseName(GameOverCause cause) {
    switch (cause) {
    case GameOverCause::Leave: return "leave";
    case GameOverCause::Lose: return "lose";
    case GameOverCause::Win: return "win";
    }
    return "leave";
}

} // namespace Kestrun::Scripts::Systems::Gameplay
