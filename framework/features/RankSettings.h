#pragma once
#include <string>

#include "engine/resources/SettingsAsset.h"

namespace Corvel::Scripts::Systems::RankingSystem {

/// One rank of the ladder: its name, its image (a resource path) and the rank points at which it
/// is left for the next one.
class RankSettings : public engine::SettingsAsset {
public:
    const std::string& RankName() const { return rankName; }
    const std::string& RankSprite() const { return rankSprite; }
    int TargetPoints() const { return targetPoints; }

    void Read(engine::AssetReader& reader) override;

    std::string rankName;
    std::string rankSprite;
    int targetPoints = 0;
};

} // namespace Corvel::Scripts::Systems::RankingSystem
