#pragma once
#include "engine/core/Color.h"

namespace engine {

/// Something with a colour that tweens can fade or tint (UI graphics implement it).
/// When the implementer is also an engine::Object, its tweens die with it.
class ColorTarget {
public:
    virtual Color GetColor() const = 0;
    virtual void SetColor(const Color& color) = 0;

protected:
    ~ColorTarget() = default;
};

} // namespace engine
