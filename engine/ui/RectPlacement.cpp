/*
 * Computes where UI elements land on the canvas by linking each placement to its parent's. The
 * links are plain pointers, so a parent placement must stay in place while its children are in
 * use.
 */
#include "engine/ui/RectPlacement.h"

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectPlacement RectPlacement::Of(const RectTransform& element, const RectPlacement* parent) {
    RectPlacement p;
    p.layout = element.LayoutRectIn(parent ? &parent->layout : nullptr);
    p.pivotPoint = p.layout.min + p.layout.size * element.pivot;
    const glm::vec3 s = element.GetTransform().LocalScale();
    p.scale = glm::vec2(s.x, s.y);
    p.parent = parent;
    return p;
}

const RectPlacement* RectPlacement::Ancestors(const SceneObject& object, RectPlacement (&storage)[kMaxAncestors]) {
    const RectTransform* line[kMaxAncestors];
    int n = 0;
    // Gathers ancestors from the inside out, stopping at the first without a RectTransform or when
    // the array is full.
    for (const Transform* t = object.GetTransform().Parent(); t && n < kMaxAncestors; t = t->Parent()) {
        const auto* r = t->Object().GetComponent<RectTransform>();
        if (!r) break;
        line[n++] = r;
    }
    const RectPlacement* parent = nullptr;
    // Runs backwards because a parent must be laid out before its child: line {B, A} becomes
    // storage {A, B}, and B is returned.
    for (int i = n - 1, k = 0; i >= 0; --i, ++k) {
        storage[k] = Of(*line[i], parent);
        parent = &storage[k];
    }
    return parent;
}

glm::vec2 RectPlacement::LayoutToCanvas(glm::vec2 point) const {
    // Innermost scale first: x = 10 with pivot 0 and scale 2 gives 20, then a parent with pivot 10
    // and scale 0.5 gives 15.
    for (const RectPlacement* p = this; p; p = p->parent) point = ScaleAboutPivot(point, p->pivotPoint, p->scale);
    return point;
}

Rect RectPlacement::WorldRect() const {
    const glm::vec2 a = LayoutToCanvas(layout.min);
    const glm::vec2 b = LayoutToCanvas(layout.Max());
    // A negative scale swaps the corners, so they are sorted again.
    const glm::vec2 lo = glm::min(a, b);
    return {lo, glm::max(a, b) - lo};
}

glm::vec2 RectPlacement::AccumulatedScale() const {
    glm::vec2 s(1.0f);
    for (const RectPlacement* p = this; p; p = p->parent) s *= p->scale;
    return s;
}

} // namespace engine
