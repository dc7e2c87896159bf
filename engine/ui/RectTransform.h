#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/tween/AnchoredPositionTarget.h"
#include "engine/ui/Rect.h"

namespace engine {

/// Placement of a UI element inside its parent's rectangle: anchors, pivot, anchored position and
/// size delta. The object's Transform scale scales the element around its pivot. Tweens move it
/// by its anchored position.
class RectTransform : public Component, public AnchoredPositionTarget {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    glm::vec2 AnchoredPosition() const { return anchoredPosition; }
    glm::vec2 GetAnchoredPosition() const override { return anchoredPosition; }
    void SetAnchoredPosition(glm::vec2 p) override { anchoredPosition = p; }

    /// Stretches over the whole parent.
    void Stretch();
    /// Anchored at one point of the parent (0..1 each axis) with a size; pivot at the same point.
    void Anchor(glm::vec2 anchor, glm::vec2 size, glm::vec2 position = glm::vec2(0.0f));

    /// The rectangle laid out as if nothing were scaled, in canvas units.
    Rect LayoutRect() const;
    /// The same inside a parent rectangle already laid out (`parent` nullptr: no parent rectangle).
    Rect LayoutRectIn(const Rect* parent) const;
    /// The rectangle as drawn: each element's scale applies around its pivot to it and its children.
    Rect WorldRect() const;
    /// The pivot's point on the canvas as drawn (where the element "stands").
    glm::vec2 PivotPoint() const;
    /// Maps a point of the unscaled layout to the canvas as drawn.
    glm::vec2 LayoutToCanvas(glm::vec2 p) const;
    /// The accumulated scale (x, y) of this element and its ancestors.
    glm::vec2 AccumulatedScale() const;

    /// A UI element's world position: its pivot on the screen in pixels, (x, y, 0), x to the
    /// right and y upwards, as pointer events report positions.
    glm::vec3 WorldPosition() const;
    /// Moves the element, by its anchored position, so its pivot lands on a screen point (z ignored).
    void SetWorldPosition(const glm::vec3& screenPixels);
    /// Screen pixels per canvas unit at this element: the canvas scale times the accumulated scale.
    glm::vec2 PixelsPerUnit() const;
};

} // namespace engine
