#pragma once
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

/// Text placed in the world (signs, counts floating over objects). Drawn after the scene's
/// objects, hidden behind what stands in front of it.
class WorldText : public Component {
public:
    WorldText();
    ~WorldText() override;

    std::string text;
    Color color = Color::White();
    /// Height of a line in world units.
    float size = 1;
    /// Horizontal anchor at the object's position; lines are centred on it vertically.
    TextAlignment alignment = TextAlignment::Center;
    /// Turns to show its face to the camera; otherwise it lies in the object's XY plane,
    /// readable from the object's -Z side.
    bool faceCamera = true;
    bool visible = true;
    /// A rim around the letters, fading with `color`'s alpha; alpha 0 draws none.
    /// `outlineWidth` is a fraction of `size`.
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 0.06f;
    /// A rounded plate behind the text (count labels); alpha 0 draws none. Padding and corner
    /// radius are fractions of `size`.
    Color backgroundColor{0, 0, 0, 0};
    float backgroundPadding = 0.25f;
    float backgroundRadius = 0.3f;

    static const std::vector<WorldText*>& All();
};

} // namespace engine
