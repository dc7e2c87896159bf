#include "game/level/MultiplyWall.h"

#include <algorithm>
#include <limits>

namespace Kestrun::Scripts::Systems::LevelGeneration {

MultiplyWall::MultiplyWall(std::shared_ptr<SubtractiveRandom> random) : Wall(random, random->Next(2, 6)) {}

std::int32_t MultiplyWall::GetAddition(std::int32_t defaultValue) const {
    // A huge crowd must not wrap into a loss of units.
    const std::int64_t wide = static_cast<std::int64_t>(defaultValue) * Value - defaultValue;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(wide, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::string MultiplyWall::GetDisplayString() const {
    // Appending avoids a false -Wrestrict of GCC 12 on literal + string.
    std::string label(1, 'x');
    label += std::to_string(Value);
    return label;
}

} // namespace Kestrun::Scripts::Systems::LevelGeneration
