#pragma once
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/ColorTarget.h"

namespace engine {

class RectTransform;

/// Something a canvas draws in its element's rectangle; with `raycastTarget` it receives pointers.
/// Its colour can be faded and tinted by tweens.
class UIGraphic : public Component, public ColorTarget {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    Color GetColor() const override { return color; }
    void SetColor(const Color& c) override { color = c; }
    float Alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }

    RectTransform* Rect() const;
};

/// A filled rectangle (optionally rounded or a circle); `fillAmount` < 1 fills from the left.
class UIImage : public UIGraphic {
public:
    enum class Shape { Rectangle, Rounded, Circle };
    Shape shape = Shape::Rectangle;
    /// Corner radius in canvas units for rounded shapes.
    float cornerRadius = 24.0f;
    float fillAmount = 1.0f;
    /// A named sprite the renderer may draw instead of a plain shape ("coin", "chest", ...).
    std::string sprite;
};

/// A text label drawn with the bundled font.
class UIText : public UIGraphic {
public:
    enum class Align { Left, Center, Right };
    UIText() { raycastTarget = false; }
    std::string text;
    float fontSize = 48.0f;
    Align alignment = Align::Center;
    /// An outline improves contrast over the moving scene.
    bool outline = false;

    const std::string& Text() const { return text; }
    void SetText(std::string t) { text = std::move(t); }
};

/// A soft-edged circular mask over the element's children: children show only inside the circle
/// (or only outside it, when inverted). The circle is centred in the rectangle of `shape`, or of
/// this element when `shape` is empty, so a child can move and scale the circle without scaling
/// what it masks.
class UIMask : public Component {
public:
    /// Radius in canvas units (scaled as the shape is); negative means half the rectangle's smaller side.
    float radius = -1.0f;
    /// Width of the soft edge in canvas units.
    float softness = 24.0f;
    bool inverted = false;
    Ref<RectTransform> shape;

    /// The circle as drawn, in canvas units; false when there is no rectangle to centre it in.
    bool Circle(glm::vec2& center, float& circleRadius) const;
};

} // namespace engine
