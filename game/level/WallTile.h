#pragma once
#include <array>
#include <memory>

#include "game/level/Tile.h"
#include "game/level/Wall.h"

namespace Kestrun::Scripts::Systems::LevelGeneration {

/// A tile with two gates side by side, left (index 0) then right (index 1).
class WallTile : public Tile {
public:
    /// Draws both gates from the road's generator, left first; each gate takes two draws.
    explicit WallTile(std::shared_ptr<SubtractiveRandom> random);
    /// A tile with known gates (authored content, tests).
    WallTile(std::shared_ptr<Wall> left, std::shared_ptr<Wall> right);

    const std::array<std::shared_ptr<Wall>, 2>& Walls() const { return walls_; }

private:
    std::array<std::shared_ptr<Wall>, 2> walls_;
};

} // namespace Kestrun::Scripts::Systems::LevelGeneration
