/*
 * Declares the linear progression, whose one field of its own is the step between neighbouring
 * terms.
 */
#pragma once
#include "framework/features/SimpleProgression.h"

namespace Corvel::Scripts::Systems::UpgradesSystem {

/// baseValue + difference × n; shows the difference ("5").
class ArithmeticProgression : public SimpleProgression {
public:
    float Evaluate(int n) const override;
    std::string ProgressString() const override;
    void Read(engine::AssetReader& reader) override;

    // Left at 0, each term equals the base value; a negative difference makes the terms fall.
    float difference = 0;
};

} // namespace Corvel::Scripts::Systems::UpgradesSystem
