#pragma once
#include <memory>
#include <utility>

#include "game/level/SubtractiveRandom.h"

namespace Kestrun::Scripts::Systems::LevelGeneration {

/// Base of every road record: it keeps the generator of the road it was drawn for.
class SeedKeeper {
public:
    virtual ~SeedKeeper() = default;

protected:
    explicit SeedKeeper(std::shared_ptr<SubtractiveRandom> random) : Random(std::move(random)) {}

    std::shared_ptr<SubtractiveRandom> Random;
};

} // namespace Kestrun::Scripts::Systems::LevelGeneration
