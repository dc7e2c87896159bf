#include "game/level/AdditionWall.h"

namespace Kestrun::Scripts::Systems::LevelGeneration {

AdditionWall::AdditionWall(std::shared_ptr<SubtractiveRandom> random) : Wall(random, 5 * random->Next(1, 7)) {}

std::int32_t AdditionWall::GetAddition(std::int32_t) const { return Value; }

std::string AdditionWall::GetDisplayString() const {
    // Appending avoids a false -Wrestrict of GCC 12 on literal + string.
    std::string label(1, '+');
    label += std::to_string(Value);
    return label;
}

} // namespace Kestrun::Scripts::Systems::LevelGeneration
