#include "engine/ui/RectTransform.h"

#include "engine/ui/Canvas.h"

namespace engine {
namespace {
const RectTransform* ParentRect(const RectTransform& r) {
    const Transform* p = r.GetTransform().Parent();
    return p ? p->Object().GetComponent<RectTransform>() : nullptr;
}
} // namespace

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

void RectTransform::Anchor(glm::vec2 anchor, glm::vec2 size, glm::vec2 position) {
    anchorMin = anchorMax = pivot = anchor;
    sizeDelta = size;
    anchoredPosition = position;
}

Rect RectTransform::LayoutRect() const {
    if (const Canvas* canvas = Owner().GetComponent<Canvas>()) return {{0, 0}, canvas->CanvasSize()};
    const RectTransform* p = ParentRect(*this);
    const Rect parent = p ? p->LayoutRect() : Rect{};
    const glm::vec2 aMin = parent.min + parent.size * anchorMin;
    const glm::vec2 aMax = parent.min + parent.size * anchorMax;
    const glm::vec2 size = (aMax - aMin) + sizeDelta;
    const glm::vec2 pivotPos = aMin + (aMax - aMin) * pivot + anchoredPosition;
    return {pivotPos - size * pivot, size};
}

glm::vec2 RectTransform::LayoutToCanvas(glm::vec2 point) const {
    // Scale about this element's pivot, then hand the point to the parent's mapping.
    const Rect r = LayoutRect();
    const glm::vec2 pivotPos = r.min + r.size * pivot;
    const glm::vec3 s = GetTransform().LocalScale();
    glm::vec2 q = pivotPos + (point - pivotPos) * glm::vec2(s.x, s.y);
    const RectTransform* p = ParentRect(*this);
    return p ? p->LayoutToCanvas(q) : q;
}

Rect RectTransform::WorldRect() const {
    const Rect r = LayoutRect();
    const glm::vec2 a = LayoutToCanvas(r.min);
    const glm::vec2 b = LayoutToCanvas(r.Max());
    const glm::vec2 lo = glm::min(a, b);
    return {lo, glm::max(a, b) - lo};
}

glm::vec2 RectTransform::PivotPoint() const {
    const Rect r = LayoutRect();
    return LayoutToCanvas(r.min + r.size * pivot);
}

glm::vec2 RectTransform::AccumulatedScale() const {
    glm::vec2 s(1.0f);
    for (const RectTransform* r = this; r; r = ParentRect(*r)) s *= glm::vec2(r->GetTransform().LocalScale());
    return s;
}

} // namespace engine
