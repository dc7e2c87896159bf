/*
 * Turns a tile type into a fixed name for messages.
 */
#include "game/level/TileType.h"

namespace Kestrun::Scripts::Systems::LevelGeneration {

const char* TileTypeName(TileType type) {
    switch (type) {
    case TileType::Start: return "Start";
    case TileType::Finish: return "Finish";
    case TileType::Wall: return "Wall";
    case TileType::Crowd: return "Crowd";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "Unknown";
}

} // namespace Kestrun::Scripts::Systems::LevelGeneration
