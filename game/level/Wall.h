#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "game/level/SeedKeeper.h"

namespace Kestrun::Scripts::Systems::LevelGeneration {

/// One gate of a gate tile.
class Wall : public SeedKeeper {
public:
    /// How many units the gate adds to a crowd of `defaultValue` units.
    virtual std::int32_t GetAddition(std::int32_t defaultValue) const = 0;
    /// The label on the gate, such as "+15" or "x3".
    virtual std::string GetDisplayString() const = 0;

protected:
    Wall(std::shared_ptr<SubtractiveRandom> random, std::int32_t value) : SeedKeeper(std::move(random)), Value(value) {}

    std::int32_t Value;
};

} // namespace Kestrun::Scripts::Systems::LevelGeneration
