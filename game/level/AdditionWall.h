#pragma once
#include "game/level/Wall.h"

namespace Kestrun::Scripts::Systems::LevelGeneration {

/// A gate that adds a fixed number of units: 5, 10, ..., 30 when drawn.
class AdditionWall : public Wall {
public:
    /// Draws the value from the road's generator.
    explicit AdditionWall(std::shared_ptr<SubtractiveRandom> random);
    /// A gate with a known value (authored content, tests).
    explicit AdditionWall(std::int32_t value) : Wall(nullptr, value) {}

    std::int32_t GetAddition(std::int32_t defaultValue) const override;
    std::string GetDisplayString() const override;
};

} // namespace Kestrun::Scripts::Systems::LevelGeneration
