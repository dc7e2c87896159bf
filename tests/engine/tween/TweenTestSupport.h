#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/tween/AnchoredPositionTarget.h"
#include "engine/tween/ColorTarget.h"

namespace tweentest {

/// A UI-like component that tweens can fade and move by anchored position.
class FakeGraphic : public engine::Component, public engine::ColorTarget, public engine::AnchoredPositionTarget {
public:
    engine::Color color{0.2f, 0.4f, 0.6f, 1.0f};
    glm::vec2 anchored{0.0f};

    engine::Color GetColor() const override { return color; }
    void SetColor(const engine::Color& c) override { color = c; }
    glm::vec2 GetAnchoredPosition() const override { return anchored; }
    void SetAnchoredPosition(glm::vec2 p) override { anchored = p; }
};

} // namespace tweentest
