/*
 * Records 2D shapes and text as one vertex and index list, cut into commands wherever the clip
 * changes. The public draw calls all end in Quad, which applies the alpha stack, asks Current for
 * the command to extend and appends two triangles. Shapes keep the order they were recorded in, so
 * later ones lie on top. Clips and alphas affect only what is drawn between their push and pop.
 */
#include "engine/render/UIBatch.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Font.h"

namespace engine {
namespace {

// Clamps before scaling, so values out of range cannot wrap in the byte; 0.5 gives 127.5, rounded
// to 128.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Shapes grow by this much so their anti-aliased edge is not cut by the quad.
constexpr float kEdgeMargin = 1.0f;

bool SameClip(const UIBatch::Command& c, bool clipped, const UIRect& r) {
    if (c.clipped != clipped) return false;
    return !clipped || (c.clip.x == r.x && c.clip.y == r.y && c.clip.width == r.width && c.clip.height == r.height);
}

} // namespace

UIBatch::UIBatch() : font_(Font::Default()) {}

// Also drops clips and alphas left pushed, so they cannot leak into the next frame.
void UIBatch::Clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    clips_.clear();
    alphas_.clear();
}

UIBatch::Command& UIBatch::Current() {
    const bool clipped = !clips_.empty();
    const UIRect clip = clipped ? clips_.back() : UIRect{};
    // Only the last command can be extended: going back to an earlier clip starts a new one, which
    // keeps the drawing order. A clip pushed and popped with nothing drawn leaves no command.
    if (commands_.empty() || !SameClip(commands_.back(), clipped, clip)) {
        Command c;
        c.firstIndex = static_cast<std::uint32_t>(indices_.size());
        c.clipped = clipped;
        c.clip = clip;
        commands_.push_back(c);
    }
    return commands_.back();
}

void UIBatch::Quad(const glm::vec2& p0, const glm::vec2& p1, const glm::vec2& l0, const glm::vec2& l1,
                   const Color& color, const glm::vec4& shape) {
    float alpha = color.a;
    for (float a : alphas_) alpha *= a;
    // Leaves before Current, so an invisible shape adds no vertices and no empty command.
    if (alpha <= 0.0f) return;
    Command& cmd = Current();
    // Indices count from the start of the whole batch: the second quad has base 4 and adds 4, 5, 6
    // and 4, 6, 7.
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    const glm::vec2 corners[4] = {{p0.x, p0.y}, {p1.x, p0.y}, {p1.x, p1.y}, {p0.x, p1.y}};
    const glm::vec2 locals[4] = {{l0.x, l0.y}, {l1.x, l0.y}, {l1.x, l1.y}, {l0.x, l1.y}};
    for (int i = 0; i < 4; ++i) {
        UIVertex v;
        v.position = glm::vec3(corners[i], 0.0f);
        v.local = locals[i];
        v.color[0] = ToByte(color.r);
        v.color[1] = ToByte(color.g);
        v.color[2] = ToByte(color.b);
        v.color[3] = ToByte(alpha);
        v.shape = shape;
        vertices_.push_back(v);
    }
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    cmd.indexCount += 6;
}

void UIBatch::FillRect(const UIRect& rect, const Color& color) { FillRoundedRect(rect, 0, color); }

void UIBatch::FillRoundedRect(const UIRect& rect, float radius, const Color& color) {
    if (rect.width <= 0 || rect.height <= 0) return;
    const glm::vec2 half(rect.width * 0.5f, rect.height * 0.5f);
    // A 100 x 20 rectangle with radius 30 gets 10, which makes its short ends half circles.
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    const glm::vec2 c = rect.Center();
    const glm::vec2 m(kEdgeMargin);
    // The quad and its local coordinates grow together while the shape keeps the true half size:
    // for 100 x 20, local x runs from -51 to 51 against a half width of 50.
    Quad(c - half - m, c + half + m, -half - m, half + m, color, {0.0f, half.x, half.y, radius});
}

void UIBatch::FillCircle(const glm::vec2& center, float radius, const Color& color) {
    FillRoundedRect({center.x - radius, center.y - radius, radius * 2, radius * 2}, radius, color);
}

void UIBatch::FillRectMaskedByCircle(const UIRect& rect, const Color& color, const glm::vec2& center, float radius,
                                     float softness, bool keepInside) {
    if (rect.width <= 0 || rect.height <= 0) return;
    const glm::vec2 p0(rect.x, rect.y), p1(rect.x + rect.width, rect.y + rect.height);
    // The quad gets no margin, so the rectangle's own edges stay hard and only the circle's edge
    // is soft.
    Quad(p0, p1, p0 - center, p1 - center, color,
         {2.0f, std::max(radius, 0.0f), std::max(softness, 0.0f), keepInside ? 1.0f : 0.0f});
}

void UIBatch::Text(std::string_view text, const glm::vec2& position, float size, const Color& color,
                   TextAlignment alignment, float edgeShift) {
    if (!font_ || text.empty() || size <= 0) return;
    // Reused between calls to save allocations, so it must be emptied before each layout.
    static thread_local std::vector<Font::Quad> quads;
    quads.clear();
    font_->Layout(text, size, alignment, quads);
    for (const auto& q : quads)
        Quad(position + q.p0, position + q.p1, q.uv0, q.uv1, color, {1.0f, edgeShift, 0.0f, 0.0f});
}

void UIBatch::DrawText(std::string_view text, const glm::vec2& position, float size, const Color& color,
                       TextAlignment alignment, const Color& outlineColor, float outlineWidth) {
    if (!font_) return;
    // The outline goes first so that the fill covers its inner part. Its alpha is multiplied by
    // the text's, so both fade together: 0.8 under text at 0.5 becomes 0.4. Dividing by the
    // distance range turns the width into the shift the shader applies to the glyph edge.
    if (outlineColor.a > 0 && outlineWidth > 0)
        Text(text, position, size, outlineColor.WithAlpha(outlineColor.a * color.a), alignment,
             outlineWidth / font_->DistanceRange());
    Text(text, position, size, color, alignment, 0);
}

void UIBatch::DrawTextCentered(std::string_view text, const UIRect& rect, float size, const Color& color) {
    if (!font_) return;
    const glm::vec2 extent = font_->Measure(text, size);
    // The height in line heights: two lines give 2 and take the block branch below.
    const float lines = extent.y / (font_->LineHeight() * size);
    // One line centres on its capitals; more lines centre the whole block.
    const float top = lines <= 1.0f ? rect.Center().y - font_->CapCenter() * size : rect.Center().y - extent.y * 0.5f;
    DrawText(text, {rect.Center().x, top}, size, color, TextAlignment::Center);
}

glm::vec2 UIBatch::MeasureText(std::string_view text, float size) const {
    return font_ ? font_->Measure(text, size) : glm::vec2(0.0f);
}

void UIBatch::PushClip(const UIRect& rect) {
    UIRect r = rect;
    if (!clips_.empty()) {
        const UIRect& o = clips_.back();
        const float x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
        const float x1 = std::min(r.x + r.width, o.x + o.width), y1 = std::min(r.y + r.height, o.y + o.height);
        // Clips that do not overlap give a zero size, not a negative one. With x from 0 to 100
        // outside and 80 to 150 inside, the result starts at 80 and is 20 wide. It is pushed even
        // when empty, so each push still has its pop.
        r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips_.push_back(r);
}

void UIBatch::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
}

// Factors are stored one by one and multiplied in Quad, so a pop brings back the former alpha
// exactly, even after a factor of 0.
void UIBatch::PushAlpha(float alpha) { alphas_.push_back(std::clamp(alpha, 0.0f, 1.0f)); }

void UIBatch::PopAlpha() {
    if (!alphas_.empty()) alphas_.pop_back();
}

} // namespace engine
