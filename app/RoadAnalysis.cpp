/*
 * Computes how a crowd of one unit fares on a road by arithmetic on the tiles, without running the
 * game. Walk makes one pass along the road and is shared by both entry points: Follow gives it one
 * set of choices, while Of runs it over the combinations of gates and once more greedily. Unit
 * counts carry over from tile to tile, so the value of a gate depends on the choices before it.
 */
#include "app/RoadAnalysis.h"

#include <algorithm>

#include "game/level/EnemyTile.h"
#include "game/level/Road.h"
#include "game/level/Wall.h"
#include "game/level/WallTile.h"

namespace kestrun_app {
using namespace Kestrun::Scripts::Systems::LevelGeneration;

namespace {
// What a crowd of `units` becomes through a gate, as AddUnits clamps an addition at the limit.
int Through(const Wall& gate, int units, int maxUnitCount) {
    // A gate that would subtract counts as 0, and the sum is made in 64 bits. With a limit of 50,
    // 45 units plus 10 become 50, while 60 units stay 60 because the limit does not shrink a crowd
    // already above it.
    const std::int64_t added = std::max<std::int64_t>(0, gate.GetAddition(units));
    return static_cast<int>(std::min<std::int64_t>(units + added, std::max(units, maxUnitCount)));
}

// Compares the sizes after the limit is applied, so two gates that both reach it are a tie, and a
// tie goes left.
int Larger(const WallTile& pair, int units, int maxUnitCount) {
    return Through(*pair.Walls()[1], units, maxUnitCount) > Through(*pair.Walls()[0], units, maxUnitCount) ? 1 : 0;
}

// Follows the given choices, or picks the larger gate at each pair when greedy; a missing choice
// counts as left.
RoadPath Walk(const Road& road, int maxUnitCount, const std::vector<int>* choices, bool greedy) {
    RoadPath path;
    int units = 1;
    std::size_t pair = 0;
    bool lost = false;
    for (const auto& tile : road.tiles) {
        if (!lost) {
            if (const auto* walls = dynamic_cast<const WallTile*>(tile.get())) {
                int choice = 0;
                if (greedy)
                    choice = Larger(*walls, units, maxUnitCount);
                else if (choices && pair < choices->size())
                    choice = (*choices)[pair];
                path.choices.push_back(choice);
                units = Through(*walls->Walls()[static_cast<std::size_t>(choice)], units, maxUnitCount);
                ++pair;
            } else if (const auto* enemy = dynamic_cast<const EnemyTile*>(tile.get())) {
                // One unit for one: a crowd that does not outnumber its opponent is gone.
                if (units > enemy->UnitCount())
                    units -= enemy->UnitCount();
                else
                    lost = true;
            }
        } else if (dynamic_cast<const WallTile*>(tile.get())) {
            // Gates after a loss still get an entry, so choices keeps one per pair.
            path.choices.push_back(choices && pair < choices->size() ? (*choices)[pair] : 0);
            ++pair;
        }
        path.sizes.push_back(lost ? 0 : units);
    }
    path.wins = !lost;
    path.survivors = lost ? 0 : units;
    return path;
}
} // namespace

RoadPath RoadAnalysis::Follow(const Road& road, int maxUnitCount, const std::vector<int>& choices) {
    return Walk(road, maxUnitCount, &choices, false);
}

RoadAnalysis RoadAnalysis::Of(const Road& road, int maxUnitCount) {
    RoadAnalysis a;
    for (const auto& tile : road.tiles) {
        if (dynamic_cast<const WallTile*>(tile.get())) ++a.gatePairs;
        if (const auto* enemy = dynamic_cast<const EnemyTile*>(tile.get())) {
            if (tile->type == TileType::Finish)
                a.giantHitPoints = enemy->UnitCount();
            else
                a.enemies.push_back(enemy->UnitCount());
        }
    }
    // The shift stops at 62 to stay within a signed 64-bit number.
    a.paths = std::int64_t{1} << std::min(a.gatePairs, 62);
    // Roads have a handful of gate pairs, so every path is walked.
    const int exhaustive = std::min(a.gatePairs, 20);
    std::vector<int> choices(static_cast<std::size_t>(a.gatePairs), 0);
    bool first = true;
    for (std::int64_t mask = 0; mask < (std::int64_t{1} << exhaustive); ++mask) {
        // Bit i of the mask is the choice at pair i: mask 5, binary 101, means right, left, right.
        for (int i = 0; i < exhaustive; ++i) choices[static_cast<std::size_t>(i)] = static_cast<int>((mask >> i) & 1);
        RoadPath p = Walk(road, maxUnitCount, &choices, false);
        if (p.wins) ++a.winningPaths;
        // The strict comparison keeps the earliest path among equals; the first path is stored
        // even if it loses, so best is filled when no path wins.
        if (first || p.survivors > a.best.survivors) a.best = std::move(p);
        first = false;
    }
    if (exhaustive < a.gatePairs) a.winningPaths <<= (a.gatePairs - exhaustive);
    a.greedy = Walk(road, maxUnitCount, nullptr, true);
    return a;
}

} // namespace kestrun_app
