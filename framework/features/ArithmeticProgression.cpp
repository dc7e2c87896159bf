/*
 * Computes a term directly from its index, so terms can be asked for in any sequence: with a base
 * of 10 and a difference of 5, term 3 is 10 + 5 × 3 = 25.
 */
#include "framework/features/ArithmeticProgression.h"

#include "engine/resources/AssetReader.h"
#include "framework/services/NumberFormat.h"

namespace Corvel::Scripts::Systems::UpgradesSystem {

float ArithmeticProgression::Evaluate(int n) const { return BaseValue() + difference * static_cast<float>(n); }

std::string ArithmeticProgression::ProgressString() const { return Utilities::NumberFormat::General(difference); }

void ArithmeticProgression::Read(engine::AssetReader& reader) {
    SimpleProgression::Read(reader);
    reader.Read("difference", difference, {-1e30, 1e30});
}

} // namespace Corvel::Scripts::Systems::UpgradesSystem
