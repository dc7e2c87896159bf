#pragma once
#include <glm/vec2.hpp>

#include "engine/ui/Rect.h"

namespace engine {

class RectTransform;
class SceneObject;

/// One element's placement as a walk down the UI tree lays it out: its unscaled rectangle and how
/// its points reach the canvas through its own and its ancestors' scales. Walks that visit every
/// element (hit tests, drawing) carry these on the stack, so no element climbs to its canvas.
struct RectPlacement {
    /// The element's rectangle as if nothing were scaled (RectTransform::LayoutRect).
    Rect layout;
    glm::vec2 pivotPoint{0.0f};
    glm::vec2 scale{1.0f};
    /// The placement of the parent element, or nullptr when the parent has no RectTransform.
    const RectPlacement* parent = nullptr;

    /// Lays `element` out inside `parent` (nullptr: a parent without a rectangle).
    static RectPlacement Of(const RectTransform& element, const RectPlacement* parent);
    /// Room for the ancestors of where a walk starts (a canvas is normally a root: none).
    static constexpr int kMaxAncestors = 32;
    /// Lays out the unbroken line of RectTransform ancestors of `object` into `storage`, outermost
    /// first, and returns the placement of its parent (nullptr when the parent has no rectangle).
    static const RectPlacement* Ancestors(const SceneObject& object, RectPlacement (&storage)[kMaxAncestors]);
    /// Maps a point of the unscaled layout to the canvas as drawn (RectTransform::LayoutToCanvas).
    glm::vec2 LayoutToCanvas(glm::vec2 point) const;
    /// The rectangle as drawn (RectTransform::WorldRect).
    Rect WorldRect() const;
    /// The accumulated scale of the element and its ancestors (RectTransform::AccumulatedScale).
    glm::vec2 AccumulatedScale() const;

    /// An element's scale about its pivot, the one step of the mapping to the canvas.
    static glm::vec2 ScaleAboutPivot(glm::vec2 point, glm::vec2 pivotPoint, glm::vec2 scale) {
        return pivotPoint + (point - pivotPoint) * scale;
    }
};

} // namespace engine
