#pragma once
#include <memory>
#include <string>

#include "engine/resources/SettingsAsset.h"

namespace Corvel::Scripts::Systems::UpgradesSystem {

/// A numeric progression: maps a term index (an upgrade level) to a value.
class BaseProgression : public engine::SettingsAsset {
public:
    virtual float Evaluate(int n) const = 0;
    /// How the progression grows, as shown beside a value ("5", "50%").
    virtual std::string ProgressString() const = 0;

    /// The progression asset at a path, of the kind its "$type" names, or nullptr (reported
    /// against `file`/`field` of the asset that refers to it).
    static std::shared_ptr<const BaseProgression> Load(const std::string& path, engine::AssetReader& from,
                                                       const std::string& field);
};

} // namespace Corvel::Scripts::Systems::UpgradesSystem
