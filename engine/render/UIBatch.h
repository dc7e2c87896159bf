#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Color.h"
#include "engine/render/WorldText.h"

namespace engine {

class Font;

/// A rectangle in UI units: origin top-left, y down.
struct UIRect {
    float x = 0, y = 0, width = 0, height = 0;
    glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(const glm::vec2& p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
};

/// The vertex every 2D draw (UI and world text) uses. `shape` tells the fragment shader what to
/// draw: x = 0 for a rounded box (y, z half size, w corner radius, `local` relative to the
/// centre), x = 1 for distance-field text (y the edge shift, `local` the atlas texel), x = 2 for a
/// soft circular mask (y radius, z softness, w 1 to keep the inside; `local` relative to its centre).
struct UIVertex {
    glm::vec3 position{0.0f};
    glm::vec2 local{0.0f};
    std::uint8_t color[4] = {255, 255, 255, 255};
    glm::vec4 shape{0.0f};
};

/// Immediate-mode 2D drawing the UI canvas feeds every frame: solid and rounded rectangles,
/// circles and text, with a clip stack and a group alpha. Recording needs no GL; the renderer
/// draws a finished batch in one pass.
class UIBatch {
public:
    /// A run of indices drawn with one clip.
    struct Command {
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
        bool clipped = false;
        UIRect clip;
    };

    UIBatch();

    /// Empties the batch for the next frame.
    void Clear();
    void SetFont(const Font* font) { font_ = font; }
    const Font* GetFont() const { return font_; }

    void FillRect(const UIRect& rect, const Color& color);
    /// Anti-aliased rectangle with round corners (`radius` clamped to half the short side).
    void FillRoundedRect(const UIRect& rect, float radius, const Color& color);
    void FillCircle(const glm::vec2& center, float radius, const Color& color);
    /// Fills `rect` outside a soft-edged circle (a circular reveal), or only inside it with
    /// `keepInside`; the edge blends over `softness` units on each side of `radius`.
    void FillRectMaskedByCircle(const UIRect& rect, const Color& color, const glm::vec2& center, float radius,
                                float softness, bool keepInside = false);
    /// Text whose first line's top is at `position.y`; `position.x` is its left edge, centre or
    /// right edge by `alignment`. An outline of `outlineWidth` (a fraction of `size`) is drawn
    /// beneath it when `outlineColor` is not transparent.
    void DrawText(std::string_view text, const glm::vec2& position, float size, const Color& color,
                  TextAlignment alignment = TextAlignment::Left, const Color& outlineColor = Color::Clear(),
                  float outlineWidth = 0.08f);
    /// Text centred in `rect` on both axes (button labels).
    void DrawTextCentered(std::string_view text, const UIRect& rect, float size, const Color& color);
    glm::vec2 MeasureText(std::string_view text, float size) const;

    /// Limits the following draws to `rect` (intersected with the current clip).
    void PushClip(const UIRect& rect);
    void PopClip();
    /// Multiplies the alpha of the following draws (nested groups multiply).
    void PushAlpha(float alpha);
    void PopAlpha();

    const std::vector<UIVertex>& Vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& Indices() const { return indices_; }
    const std::vector<Command>& Commands() const { return commands_; }
    bool Empty() const { return indices_.empty(); }

private:
    void Quad(const glm::vec2& p0, const glm::vec2& p1, const glm::vec2& l0, const glm::vec2& l1, const Color& color,
              const glm::vec4& shape);
    void Text(std::string_view text, const glm::vec2& position, float size, const Color& color, TextAlignment alignment,
              float edgeShift);
    Command& Current();

    const Font* font_ = nullptr;
    std::vector<UIVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<Command> commands_;
    std::vector<UIRect> clips_;
    std::vector<float> alphas_;
};

} // namespace engine
