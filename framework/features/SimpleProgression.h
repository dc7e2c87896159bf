#pragma once
#include "framework/features/BaseProgression.h"

namespace Corvel::Scripts::Systems::UpgradesSystem {

/// A progression that starts from a base value at term 0.
class SimpleProgression : public BaseProgression {
public:
    void Read(engine::AssetReader& reader) override;

    float baseValue = 0;

protected:
    float BaseValue() const { return baseValue; }
};

} // namespace Corvel::Scripts::Systems::UpgradesSystem
