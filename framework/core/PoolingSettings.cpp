/*
 * Reads each array element into a fresh entry and appends it, even one naming no template, which
 * the launch pre-fill skips.
 */
#include "framework/core/PoolingSettings.h"

#include "engine/resources/AssetReader.h"

namespace Corvel::Scripts::Systems::PoolingSystem {

void PoolingSettings::Read(engine::AssetReader& reader) {
    reader.ReadArray("poolsSettings", [this](engine::AssetReader& element) {
        PoolSettings entry;
        entry.Read(element);
        poolsSettings.push_back(entry);
    });
}

} // namespace Corvel::Scripts::Systems::PoolingSystem
