/*
 * Reads a progression's base value from its asset, giving the reader bounds of -1e30 to 1e30.
 */
#include "framework/features/SimpleProgression.h"

#include "engine/resources/AssetReader.h"

namespace Corvel::Scripts::Systems::UpgradesSystem {

void SimpleProgression::Read(engine::AssetReader& reader) { reader.Read("baseValue", baseValue, {-1e30, 1e30}); }

} // namespace Corvel::Scripts::Systems::UpgradesSystem
