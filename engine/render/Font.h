#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/WorldText.h"

namespace engine {

/// A TrueType font drawn from a signed-distance atlas, so one texture draws it crisply at any
/// size. Glyphs are baked into the atlas the first time they are laid out (baking all of them
/// would cost more than the whole first frame). CPU only: layout and measuring need no GL.
class Font {
public:
    /// One glyph placed by Layout: corners in layout units (x right, y down) and its rectangle in
    /// the atlas in texels (texels stay valid when the atlas grows).
    struct Quad {
        glm::vec2 p0, p1;
        glm::vec2 uv0, uv1;
    };

    /// Loads and bakes a font file; nullptr with `error` set when the file is missing or bad.
    static std::unique_ptr<Font> Load(const std::string& path, std::string* error = nullptr);
    ~Font();
    /// The game's font (assets/fonts/DejaVuSans-Bold.ttf), loaded on first use; nullptr if absent.
    static Font* Default();

    /// Lays out `text` (UTF-8, '\n' breaks lines) at font size `size`: lines stack downward from
    /// y = 0, and each is placed left of, around or right of x = 0 by `alignment`.
    void Layout(std::string_view text, float size, TextAlignment alignment, std::vector<Quad>& out) const;
    /// Bakes the glyphs of `text` now (about half a millisecond each), so that laying it out later
    /// finds them in the atlas: work for a moment the thread would otherwise wait.
    void Prepare(std::string_view text) const;
    /// Width of the widest line and height of all lines at font size `size`.
    glm::vec2 Measure(std::string_view text, float size) const;
    /// Distance between baselines, in font-size units.
    float LineHeight() const { return lineHeight_; }
    /// Distance from the top of a line to the middle of its capitals and digits, in font-size
    /// units: where a one-line label's visual centre is.
    float CapCenter() const { return ascent_ - capHeight_ * 0.5f; }

    int AtlasWidth() const { return atlasWidth_; }
    int AtlasHeight() const { return atlasHeight_; }
    /// One byte a texel: 128 on the glyph's edge, rising inside.
    const std::vector<std::uint8_t>& Atlas() const { return atlas_; }
    /// Changes whenever glyphs were added to the atlas (the renderer uploads it again).
    std::uint64_t AtlasVersion() const { return atlasVersion_; }
    /// How much one unit of the atlas value (0..1) is in font-size units; shaders use it to
    /// turn outline widths into distance thresholds.
    float DistanceRange() const { return distanceRange_; }

private:
    struct Glyph {
        glm::vec2 offset{0.0f};         // top-left corner relative to the pen, font-size units
        glm::vec2 extent{0.0f};         // size, font-size units
        int x = 0, y = 0, w = 0, h = 0; // place in the atlas, texels
        float advance = 0;
    };
    struct Source;
    Font() = default;
    /// The glyph of a code point (baked on first use), the replacement glyph, or nullptr.
    const Glyph* Find(std::uint32_t codepoint) const;
    const Glyph* Bake(std::uint32_t codepoint) const;
    float LineWidth(std::string_view line) const;

    std::unique_ptr<Source> source_;
    mutable std::unordered_map<std::uint32_t, Glyph> glyphs_;
    mutable std::unordered_map<std::uint32_t, bool> missing_;
    mutable std::vector<std::uint8_t> atlas_;
    mutable int atlasWidth_ = 512, atlasHeight_ = 128;
    mutable int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    mutable std::uint64_t atlasVersion_ = 1;
    float lineHeight_ = 1.2f;
    float ascent_ = 0.9f;
    float capHeight_ = 0.7f;
    float distanceRange_ = 0;
};

/// Decodes the next UTF-8 code point at `i` and moves past it; malformed bytes give U+FFFD.
std::uint32_t NextCodepoint(std::string_view text, std::size_t& i);

} // namespace engine
