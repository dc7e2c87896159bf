#pragma once
#include <cstdint>

namespace Kestrun::Scripts::Systems::Gameplay {

/// A won level's coins between the win and their payment into the coin balance. The win writes
/// them here together with the level's advance, paying writes the balance and takes them out in
/// the same write, and a launch pays whatever a killed or closed game left here: every won reward
/// reaches the balance once, never twice.
class PendingReward {
public:
    /// Adds a won level's coins (call inside the SaveBatch that advances the level).
    static void Record(std::int32_t coins);
    /// The coins won and not yet paid.
    static std::int32_t Amount();
    /// Takes `coins` out once they are paid (call inside the SaveBatch that pays them).
    static void Take(std::int32_t coins);
    /// Pays what an earlier run left unpaid into the default currency, at once.
    static void PayLeftover();
};

} // namespace Kestrun::Scripts::Systems::Gameplay
