#pragma once
#include "game/level/Wall.h"

namespace Kestrun::Scripts::Systems::LevelGeneration {

/// A gate that multiplies the crowd: by 2 to 5 when drawn.
class MultiplyWall : public Wall {
public:
    /// Draws the factor from the road's generator.
    explicit MultiplyWall(std::shared_ptr<SubtractiveRandom> random);
    /// A gate with a known factor (authored content, tests).
    explicit MultiplyWall(std::int32_t value) : Wall(nullptr, value) {}

    /// defaultValue × factor − defaultValue, held at the 32-bit limits instead of wrapping.
    std::int32_t GetAddition(std::int32_t defaultValue) const override;
    std::string GetDisplayString() const override;
};

} // namespace Kestrun::Scripts::Systems::LevelGeneration
