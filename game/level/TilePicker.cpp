/*
 * Finds a tile type's template by scanning the list in order, so the first matching entry wins;
 * one lookup logs a miss, the other stays silent.
 */
#include "game/level/TilePicker.h"

#include <string>

#include "engine/core/Log.h"

namespace Kestrun::Scripts::Systems::LevelGeneration {

const engine::Template* TilePicker::GetTemplate(TileType type) const {
    for (const auto& entry : templates) {
        if (entry.type != type) continue;
        // A null template is logged but still ends the search: a later entry of the same type is
        // not tried, and the caller gets nullptr.
        if (!entry.tileTemplate)
            engine::Log::Error(std::string("Tile type ") + TileTypeName(type) +
                               " has an empty template in the template list");
        return entry.tileTemplate;
    }
    engine::Log::Error(std::string("Tile type ") + TileTypeName(type) + " is not present in the template list");
    return nullptr;
}

const engine::Template* TilePicker::FindTemplate(TileType type) const {
    for (const auto& entry : templates)
        if (entry.type == type) return entry.tileTemplate;
    return nullptr;
}

} // namespace Kestrun::Scripts::Systems::LevelGeneration
