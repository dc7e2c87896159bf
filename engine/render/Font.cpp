#include "engine/render/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <stb/stb_truetype.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr float kBakeSize = 44.0f;   // pixels per em in the atlas
constexpr int kPadding = 6;          // texels of distance field around each glyph
constexpr float kOnEdge = 128.0f;
constexpr float kPixelDistScale = kOnEdge / static_cast<float>(kPadding);
constexpr std::uint32_t kReplacement = '?';

std::vector<std::uint32_t> BakedCodepoints() {
    std::vector<std::uint32_t> cps;
    for (std::uint32_t c = 32; c < 127; ++c) cps.push_back(c);
    // A few signs the UI writes: multiplication, middle dot, bullet, ellipsis, arrows.
    for (std::uint32_t c : {0xD7u, 0xB7u, 0x2022u, 0x2026u, 0x2190u, 0x2192u}) cps.push_back(c);
    return cps;
}

} // namespace

std::uint32_t NextCodepoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i++);
    if (c < 0x80) return c;
    int extra = 0;
    std::uint32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return 0xFFFD;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

std::unique_ptr<Font> Font::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "font file not found: " + path;
        return nullptr;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        if (error) *error = "not a TrueType font: " + path;
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font());
    // Font size means the em square, as usual.
    const float emScale = stbtt_ScaleForMappingEmToPixels(&info, kBakeSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    font->ascent_ = static_cast<float>(ascent) * emScale / kBakeSize;
    font->lineHeight_ = static_cast<float>(ascent - descent + gap) * emScale / kBakeSize;
    font->distanceRange_ = 255.0f / kPixelDistScale / kBakeSize;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (stbtt_GetCodepointBox(&info, 'H', &x0, &y0, &x1, &y1))
        font->capHeight_ = static_cast<float>(y1) * emScale / kBakeSize;

    struct Baked {
        std::uint32_t cp;
        unsigned char* bitmap;
        int w, h, xoff, yoff;
    };
    std::vector<Baked> baked;
    for (std::uint32_t cp : BakedCodepoints()) {
        if (stbtt_FindGlyphIndex(&info, static_cast<int>(cp)) == 0 && cp != ' ') continue;
        Baked b{cp, nullptr, 0, 0, 0, 0};
        b.bitmap = stbtt_GetCodepointSDF(&info, emScale, static_cast<int>(cp), kPadding, static_cast<unsigned char>(kOnEdge),
                                         kPixelDistScale, &b.w, &b.h, &b.xoff, &b.yoff);
        baked.push_back(b);
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info, static_cast<int>(cp), &advance, &lsb);
        Glyph g;
        g.advance = static_cast<float>(advance) * emScale / kBakeSize;
        font->glyphs_[cp] = g;
    }

    // Shelf packing, tallest first, into a fixed-width atlas.
    std::vector<std::size_t> order(baked.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return baked[a].h > baked[b].h; });
    const int width = 512;
    int x = 1, y = 1, shelf = 0;
    std::vector<std::pair<int, int>> placed(baked.size());
    for (std::size_t k : order) {
        const Baked& b = baked[k];
        if (!b.bitmap) continue;
        if (x + b.w + 1 > width) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        placed[k] = {x, y};
        x += b.w + 1;
        shelf = std::max(shelf, b.h);
    }
    int height = 1;
    while (height < y + shelf + 1) height *= 2;
    font->atlasWidth_ = width;
    font->atlasHeight_ = height;
    font->atlas_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (std::size_t k = 0; k < baked.size(); ++k) {
        const Baked& b = baked[k];
        Glyph& g = font->glyphs_[b.cp];
        if (!b.bitmap) continue;
        const auto [px, py] = placed[k];
        for (int row = 0; row < b.h; ++row)
            std::copy_n(b.bitmap + row * b.w, b.w,
                        font->atlas_.begin() + (static_cast<std::ptrdiff_t>(py + row) * width + px));
        g.hasBitmap = true;
        g.offset = glm::vec2(static_cast<float>(b.xoff), static_cast<float>(b.yoff)) / kBakeSize;
        g.extent = glm::vec2(static_cast<float>(b.w), static_cast<float>(b.h)) / kBakeSize;
        g.uv0 = glm::vec2(static_cast<float>(px) / static_cast<float>(width), static_cast<float>(py) / static_cast<float>(height));
        g.uv1 = glm::vec2(static_cast<float>(px + b.w) / static_cast<float>(width),
                          static_cast<float>(py + b.h) / static_cast<float>(height));
        stbtt_FreeSDF(b.bitmap, nullptr);
    }
    return font;
}

Font* Font::Default() {
    static std::unique_ptr<Font> font;
    static bool tried = false;
    if (!tried) {
        tried = true;
        std::string error;
        font = Load(std::string(KESTRUN_ASSETS_DIR) + "/fonts/DejaVuSans-Bold.ttf", &error);
        if (!font) Log::Error(error);
    }
    return font.get();
}

const Font::Glyph* Font::Find(std::uint32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) return &it->second;
    it = glyphs_.find(kReplacement);
    return it == glyphs_.end() ? nullptr : &it->second;
}

float Font::LineWidth(std::string_view line) const {
    float w = 0;
    for (std::size_t i = 0; i < line.size();)
        if (const Glyph* g = Find(NextCodepoint(line, i))) w += g->advance;
    return w;
}

void Font::Layout(std::string_view text, float size, TextAlignment alignment, std::vector<Quad>& out) const {
    float top = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        const float width = LineWidth(line) * size;
        float pen = alignment == TextAlignment::Left ? 0.0f : alignment == TextAlignment::Center ? -width * 0.5f : -width;
        const float baseline = top + ascent_ * size;
        for (std::size_t i = 0; i < line.size();) {
            const Glyph* g = Find(NextCodepoint(line, i));
            if (!g) continue;
            if (g->hasBitmap) {
                Quad q;
                q.p0 = glm::vec2(pen, baseline) + g->offset * size;
                q.p1 = q.p0 + g->extent * size;
                q.uv0 = g->uv0;
                q.uv1 = g->uv1;
                out.push_back(q);
            }
            pen += g->advance * size;
        }
        top += lineHeight_ * size;
        if (end == text.size()) break;
        start = end + 1;
    }
}

glm::vec2 Font::Measure(std::string_view text, float size) const {
    float width = 0;
    int lines = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        width = std::max(width, LineWidth(text.substr(start, end - start)) * size);
        ++lines;
        if (end == text.size()) break;
        start = end + 1;
    }
    return {width, static_cast<float>(lines) * lineHeight_ * size};
}

} // namespace engine
