/*
 * Builds a tile's two gates, either by drawing from the road's random generator or from walls
 * handed in.
 */
#include "game/level/WallTile.h"

#include "game/level/AdditionWall.h"
#include "game/level/MultiplyWall.h"

namespace Kestrun::Scripts::Systems::LevelGeneration {
namespace {
// The single-precision 0.3 widened, as the roads were first drawn with it.
constexpr double kMultiplyAbove = static_cast<double>(0.3f);

std::shared_ptr<Wall> DrawWall(const std::shared_ptr<SubtractiveRandom>& random) {
    // A draw of 0.5 gives a multiplying gate and a draw of 0.2 an adding one.
    if (random->NextDouble() > kMultiplyAbove) return std::make_shared<MultiplyWall>(random);
    return std::make_shared<AdditionWall>(random);
}
} // namespace

WallTile::WallTile(std::shared_ptr<SubtractiveRandom> random) : Tile(random, TileType::Wall) {
    // Separate statements fix the order of the draws; swapping them would change the gates that
    // the same generator state yields.
    walls_[0] = DrawWall(random);
    walls_[1] = DrawWall(random);
}

WallTile::WallTile(std::shared_ptr<Wall> left, std::shared_ptr<Wall> right)
    : Tile(nullptr, TileType::Wall), walls_{std::move(left), std::move(right)} {}

} // namespace Kestrun::Scripts::Systems::LevelGeneration
