#pragma once

namespace Kestrun::Scripts::Systems::LevelGeneration {

/// What a road tile holds.
enum class TileType { Start = 0, Finish = 1, Wall = 2, Crowd = 3 };

/// The enumerator's name ("Start", "Finish", "Wall", "Crowd"); "Unknown" for other values.
const char* TileTypeName(TileType type);

} // namespace Kestrun::Scripts::Systems::LevelGeneration
