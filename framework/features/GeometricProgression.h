#pragma once
#include "framework/features/SimpleProgression.h"

namespace Corvel::Scripts::Systems::UpgradesSystem {

/// baseValue × ratio^n; shows the growth per term as a percentage ("50%" for a ratio of 1.5).
class GeometricProgression : public SimpleProgression {
public:
    float Evaluate(int n) const override;
    std::string ProgressString() const override;
    void Read(engine::AssetReader& reader) override;

    float ratio = 1;
};

} // namespace Corvel::Scripts::Systems::UpgradesSystem
