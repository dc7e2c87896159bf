#include "framework/core/PoolingSettings.h"

#include "engine/resources/AssetReader.h"

namespace Corvel::Scripts::Systems::PoolingSystem {

void PoolSettings::Read(engine::AssetReader& reader) {
    if (!reader.Has("original"))
        reader.Report("original", "is missing");
    else
        reader.Read("original", original);
    reader.Read("amount", amount);
}

void PoolingSettings::Read(engine::AssetReader& reader) {
    reader.ReadArray("poolsSettings", [this](engine::AssetReader& element) {
        PoolSettings entry;
        entry.Read(element);
        poolsSettings.push_back(entry);
    });
}

} // namespace Corvel::Scripts::Systems::PoolingSystem
