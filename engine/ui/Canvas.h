#pragma once
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace engine {

struct UIDrawItem;

/// Root of a UI tree: lays its elements out in canvas units scaled from a portrait reference
/// resolution to the screen. Canvases draw above the 3D scene in ascending sort order.
class Canvas : public Component {
public:
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    int sortOrder = 0;

    /// Canvas units per screen pixel are 1 / ScaleFactor(): the reference fits inside the screen.
    float ScaleFactor() const;
    /// The canvas size in canvas units (the reference size, widened to the screen's aspect).
    glm::vec2 CanvasSize() const;
    glm::vec2 ScreenToCanvas(glm::vec2 screenPixels) const { return screenPixels / ScaleFactor(); }
    glm::vec2 CanvasToScreen(glm::vec2 canvasPoint) const { return canvasPoint * ScaleFactor(); }

    /// Everything this canvas draws, back to front.
    void BuildDrawList(std::vector<UIDrawItem>& out) const;

    /// Active canvases in drawing order (lowest sort order first, then creation order).
    static const std::vector<Canvas*>& Active();

protected:
    void OnEnabled() override;
    void OnDisabled() override;
};

} // namespace engine
