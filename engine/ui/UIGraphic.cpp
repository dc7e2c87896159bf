/*
 * Finds an element's rectangle and works out a mask's circle as drawn.
 */
#include "engine/ui/UIGraphic.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* UIGraphic::Rect() const { return Owner().GetComponent<RectTransform>(); }

bool UIMask::Circle(glm::vec2& center, float& circleRadius) const {
    const RectTransform* r = shape ? shape.Get() : Owner().GetComponent<RectTransform>();
    if (!r) return false;
    const engine::Rect rect = r->WorldRect();
    center = rect.Center();
    // A radius of 50 under scale (2, 3) gives 100, since only x counts.
    circleRadius = radius >= 0 ? radius * r->AccumulatedScale().x : std::min(rect.size.x, rect.size.y) * 0.5f;
    return true;
}

} // namespace engine
