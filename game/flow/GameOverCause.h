#pragma once
#include <cstdint>

namespace Kestrun::Scripts::Systems::Gameplay {

enum class GameOverCause { Leave = 0, Lose = 1, Win = 2 };

/// "leave", "lose" or "win".
const char* GameOverCauseName(GameOverCause cause);

/// The coins a level pays: ten per surviving unit.
struct Reward {
    explicit Reward(std::int32_t units) : CoinCount(units * 10) {}
    const std::int32_t CoinCount;
};

} // namespace Kestrun::Scripts::Systems::Gameplay
