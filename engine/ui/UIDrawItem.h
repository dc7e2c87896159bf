#pragma once
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/ui/RectTransform.h"

namespace engine {

/// One thing a canvas draws, in canvas units (origin bottom-left, y up), back to front.
struct UIDrawItem {
    enum class Kind { Quad, Text };
    Kind kind = Kind::Quad;
    Rect rect;
    Color color;
    float cornerRadius = 0;
    bool circle = false;
    float fillAmount = 1;
    const std::string* text = nullptr;
    const std::string* sprite = nullptr;
    float fontSize = 0;
    int alignment = 1; // 0 left, 1 centre, 2 right
    bool outline = false;
    bool hasMask = false;
    glm::vec2 maskCenter{0.0f};
    float maskRadius = 0;
    float maskSoftness = 0;
    bool maskInverted = false;
    float scaleFactor = 1; // canvas units to pixels
};

} // namespace engine
