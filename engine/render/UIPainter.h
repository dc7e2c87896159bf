#pragma once
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/UIDrawItem.h"

namespace engine {

class UIBatch;

/// Turns the active canvases' draw lists into a UI batch in screen pixels (origin top-left).
class UIPainter {
public:
    /// Records every active canvas, lowest sort order first; returns the pixel extent.
    glm::vec2 Paint(UIBatch& batch);

private:
    std::vector<UIDrawItem> items_;
};

} // namespace engine
