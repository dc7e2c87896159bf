#pragma once
#include <cstdint>
#include <vector>

namespace Kestrun::Scripts::Systems::LevelGeneration {
class Road;
}

namespace kestrun_app {

/// What one way through a road's gates gives: the units at the end (0 when lost) and where the
/// crowd stood after each tile.
struct RoadPath {
    /// One choice per gate pair, 0 = left, 1 = right.
    std::vector<int> choices;
    bool wins = false;
    int survivors = 0;
    int Coins() const { return survivors * 10; }
    /// The crowd's size after each tile of the road (0 from the tile where it was lost).
    std::vector<int> sizes;
};

/// A road worked out exactly from its tiles, without playing it: a crowd that starts with one
/// unit, gates adding or multiplying up to the crowd's limit, enemy crowds and the giant taking
/// one unit per unit or hit point (a crowd that does not outnumber them is lost).
struct RoadAnalysis {
    int gatePairs = 0;
    /// 2 ^ gatePairs.
    std::int64_t paths = 0;
    std::int64_t winningPaths = 0;
    /// The path with the most survivors (the first such, left before right).
    RoadPath best;
    /// The path that takes the gate giving more units at each pair (left on a tie).
    RoadPath greedy;
    int giantHitPoints = 0;
    /// Unit counts of the enemy crowds, in road order.
    std::vector<int> enemies;

    double WinShare() const { return paths > 0 ? static_cast<double>(winningPaths) / static_cast<double>(paths) : 0.0; }

    static RoadAnalysis Of(const Kestrun::Scripts::Systems::LevelGeneration::Road& road, int maxUnitCount);
    /// Follows one set of choices (missing choices count as left).
    static RoadPath Follow(const Kestrun::Scripts::Systems::LevelGeneration::Road& road, int maxUnitCount,
                           const std::vector<int>& choices);
};

} // namespace kestrun_app
