/*
 * Computes terms that grow by a constant factor and shows that factor as a percentage change.
 */
#include "framework/features/GeometricProgression.h"

#include <cmath>

#include "engine/resources/AssetReader.h"
#include "framework/services/NumberFormat.h"

namespace Corvel::Scripts::Systems::UpgradesSystem {

float GeometricProgression::Evaluate(int n) const {
    // The power in double, rounded once to single precision.
    return BaseValue() * static_cast<float>(std::pow(static_cast<double>(ratio), static_cast<double>(n)));
}

std::string GeometricProgression::ProgressString() const {
    // A ratio of 1.5 gives (1.5 − 1) × 100 = 50, and a ratio of 0.5 gives −50, a shrinking
    // progression.
    return Utilities::NumberFormat::Fixed((ratio - 1.0f) * 100.0f, 0, 2) + "%";
}

void GeometricProgression::Read(engine::AssetReader& reader) {
    SimpleProgression::Read(reader);
    // The range leaves out negative ratios, whose powers would change sign from term to term.
    reader.Read("ratio", ratio, {0, 1000});
}

} // namespace Corvel::Scripts::Systems::UpgradesSystem
