/*
 * Derives an element's rectangle from its anchors, pivot, position and size, and converts between
 * layout, canvas and screen coordinates. Layout rectangles ignore scale; LayoutToCanvas applies
 * the scales of the element and its ancestors, and the canvas factor then leads to screen pixels.
 * Nothing is cached: each query climbs the parents again, so a changed field shows in the next
 * call.
 */
#include "engine/ui/RectTransform.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectPlacement.h"

namespace engine {
namespace {
const RectTransform* ParentRect(const RectTransform& r) {
    const Transform* p = r.GetTransform().Parent();
    return p ? p->Object().GetComponent<RectTransform>() : nullptr;
}

// Without a canvas above, one unit counts as one pixel.
float CanvasScale(const RectTransform& r) {
    const Canvas* canvas = r.Owner().GetComponentInParent<Canvas>();
    return canvas ? canvas->ScaleFactor() : 1.0f;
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
    // Sharing one value pins matching points together: anchor (1, 1) at position 0 puts the
    // element's top-right corner on its parent's.
    anchorMin = anchorMax = pivot = anchor;
    sizeDelta = size;
    anchoredPosition = position;
}

Rect RectTransform::LayoutRect() const {
    // An element on the canvas object itself fills the canvas whatever its anchors say, which also
    // ends the climb.
    if (const Canvas* canvas = Owner().GetComponent<Canvas>()) return {{0, 0}, canvas->CanvasSize()};
    const RectTransform* p = ParentRect(*this);
    if (!p) return LayoutRectIn(nullptr);
    const Rect parent = p->LayoutRect();
    return LayoutRectIn(&parent);
}

Rect RectTransform::LayoutRectIn(const Rect* parentRect) const {
    if (const Canvas* canvas = Owner().GetComponent<Canvas>()) return {{0, 0}, canvas->CanvasSize()};
    const Rect parent = parentRect ? *parentRect : Rect{};
    const glm::vec2 aMin = parent.min + parent.size * anchorMin;
    const glm::vec2 aMax = parent.min + parent.size * anchorMax;
    // The size is the anchor span plus sizeDelta, so a negative delta insets a stretched element.
    // In a parent 1000 wide, anchors 0 to 1, pivot 0.5 and delta -100 give width 900, pivot at 500
    // and left edge at 50.
    const glm::vec2 size = (aMax - aMin) + sizeDelta;
    const glm::vec2 pivotPos = aMin + (aMax - aMin) * pivot + anchoredPosition;
    return {pivotPos - size * pivot, size};
}

glm::vec2 RectTransform::LayoutToCanvas(glm::vec2 point) const {
    // Scale about this element's pivot, then hand the point to the parent's mapping.
    const Rect r = LayoutRect();
    const glm::vec3 s = GetTransform().LocalScale();
    const glm::vec2 q = RectPlacement::ScaleAboutPivot(point, r.min + r.size * pivot, glm::vec2(s.x, s.y));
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

glm::vec3 RectTransform::WorldPosition() const {
    const glm::vec2 p = PivotPoint() * CanvasScale(*this);
    return {p.x, p.y, 0.0f};
}

void RectTransform::SetWorldPosition(const glm::vec3& screenPixels) {
    const glm::vec2 canvasPoint = glm::vec2(screenPixels.x, screenPixels.y) / CanvasScale(*this);
    // The parent's layout-to-canvas mapping scales and shifts each axis; invert it from two points.
    glm::vec2 layoutPoint = canvasPoint;
    Rect parent{};
    if (const RectTransform* p = ParentRect(*this)) {
        // Mapping (0, 0) gives the shift, and the step to (1, 1) the scale per axis. If they map
        // to x = 10 and 12, canvas x = 30 is layout x = (30 - 10) / 2 = 10.
        const glm::vec2 origin = p->LayoutToCanvas({0, 0});
        const glm::vec2 unit = p->LayoutToCanvas({1, 1}) - origin;
        // A zero scale cannot be inverted, so the position stays unchanged.
        if (unit.x == 0 || unit.y == 0) return;
        layoutPoint = (canvasPoint - origin) / unit;
        parent = p->LayoutRect();
    }
    const glm::vec2 aMin = parent.min + parent.size * anchorMin;
    const glm::vec2 aMax = parent.min + parent.size * anchorMax;
    // Solves the pivot formula of LayoutRectIn for anchoredPosition. The element's own scale plays
    // no part, because scaling about the pivot leaves the pivot where it is.
    anchoredPosition = layoutPoint - (aMin + (aMax - aMin) * pivot);
}

glm::vec2 RectTransform::PixelsPerUnit() const { return AccumulatedScale() * CanvasScale(*this); }

glm::vec2 RectTransform::AccumulatedScale() const {
    glm::vec2 s(1.0f);
    // Multiplies per axis up to the first ancestor without a RectTransform; scales beyond it do
    // not count.
    for (const RectTransform* r = this; r; r = ParentRect(*r)) s *= glm::vec2(r->GetTransform().LocalScale());
    return s;
}

} // namespace engine
