#pragma once
#include <vector>

#include "game/level/TileType.h"

namespace engine {
class Template;
}

namespace Kestrun::Scripts::Systems::LevelGeneration {

/// The tile templates of a road, by tile type; one entry per type is expected.
class TilePicker {
public:
    struct TemplateByType {
        TileType type = TileType::Start;
        /// The template to copy for tiles of this type; its root carries a TileHolder.
        const engine::Template* tileTemplate = nullptr;
    };

    /// The template of the first entry of this type, or nullptr after reporting the missing type.
    const engine::Template* GetTemplate(TileType type) const;
    /// The same without reporting (for looking ahead; the layout reports what is missing).
    const engine::Template* FindTemplate(TileType type) const;

    std::vector<TemplateByType> templates;
};

} // namespace Kestrun::Scripts::Systems::LevelGeneration
