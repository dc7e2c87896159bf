/*
 * Fills one pre-fill entry from its asset; a missing template is reported and leaves the pointer
 * as it was, null for a new entry.
 */
#include "framework/core/PoolSettings.h"

#include "engine/resources/AssetReader.h"

namespace Corvel::Scripts::Systems::PoolingSystem {

void PoolSettings::Read(engine::AssetReader& reader) {
    if (!reader.Has("original"))
        reader.Report("original", "is missing");
    else
        reader.Read("original", original);
    reader.Read("amount", amount, {0, 10000});
}

} // namespace Corvel::Scripts::Systems::PoolingSystem
