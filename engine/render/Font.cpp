/*
 * Turns UTF-8 text into textured quads, with stb_truetype rendering each glyph as a distance field
 * into one growing atlas. Layout, Measure and Prepare decode the text and ask Find for each glyph,
 * which bakes it on first request and remembers the code points the font lacks. Metrics are stored
 * as fractions of the font size and multiplied by the wanted size during layout. Even the const
 * methods may change the glyph cache and atlas, so calls on one font must not overlap between
 * threads.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <stb/stb_truetype.h>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

constexpr float kBakeSize = 44.0f; // pixels per em in the atlas
constexpr int kPadding = 6;        // texels of distance field around each glyph
constexpr float kOnEdge = 128.0f;
// The value drops 128 / 6, about 21.3, per texel, so it reaches 0 just as the padding ends, 6
// texels outside the edge.
constexpr float kPixelDistScale = kOnEdge / static_cast<float>(kPadding);
constexpr std::uint32_t kReplacement = '?';

} // namespace

// The caller must pass i < text.size(), as the first byte is read unchecked. At least one byte is
// consumed whatever the input, so loops over a text end.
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
        // The byte that breaks a sequence is not consumed: C3 followed by 'A' gives U+FFFD and
        // then 'A'.
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

struct Font::Source {
    // stb_truetype keeps a pointer to these bytes inside info, so they must stay in place and
    // unchanged as long as info is used.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float emScale = 1;
};

// Defined here because unique_ptr needs the complete Source to delete it.
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        if (error) *error = "font file not found: " + path;
        return nullptr;
    }
    auto source = std::make_unique<Source>();
    // In one read: taken a character at a time, the font's 700 KB cost milliseconds of the start.
    const std::streamoff size = in.tellg();
    in.seekg(0);
    // tellg gives -1 on failure; that becomes an empty buffer, refused below like a short read.
    source->data.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    if (!in.read(reinterpret_cast<char*>(source->data.data()), static_cast<std::streamsize>(source->data.size())))
        source->data.clear();
    const unsigned char* data = source->data.data();
    if (source->data.empty() || !stbtt_InitFont(&source->info, data, stbtt_GetFontOffsetForIndex(data, 0))) {
        if (error) *error = "not a TrueType font: " + path;
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font());
    // Font size means the em square, as usual.
    const float emScale = stbtt_ScaleForMappingEmToPixels(&source->info, kBakeSize);
    source->emScale = emScale;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&source->info, &ascent, &descent, &gap);
    font->ascent_ = static_cast<float>(ascent) * emScale / kBakeSize;
    // descent is negative below the baseline, so subtracting it adds to the height.
    font->lineHeight_ = static_cast<float>(ascent - descent + gap) * emScale / kBakeSize;
    // The full 0..255 range covers 255 / 21.3, about 12 texels, which at 44 pixels per em is about
    // 0.27 of the font size.
    font->distanceRange_ = 255.0f / kPixelDistScale / kBakeSize;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // A font without an 'H' keeps the default capital height.
    if (stbtt_GetCodepointBox(&source->info, 'H', &x0, &y0, &x1, &y1))
        font->capHeight_ = static_cast<float>(y1) * emScale / kBakeSize;
    // Only the pointer moves; the Source stays at its address, and with it the bytes info refers
    // to.
    font->source_ = std::move(source);
    font->atlas_.assign(static_cast<std::size_t>(font->atlasWidth_) * static_cast<std::size_t>(font->atlasHeight_), 0);
    return font;
}

const Font::Glyph* Font::Bake(std::uint32_t codepoint) const {
    const stbtt_fontinfo& info = source_->info;
    const int cp = static_cast<int>(codepoint);
    if (stbtt_FindGlyphIndex(&info, cp) == 0) return nullptr;
    Glyph g;
    int advance = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&info, cp, &advance, &lsb);
    g.advance = static_cast<float>(advance) * source_->emScale / kBakeSize;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // The result is null for a glyph with no outline, such as a space; its w then stays 0 and only
    // the advance counts.
    unsigned char* bitmap = stbtt_GetCodepointSDF(&info, source_->emScale, cp, kPadding,
                                                  static_cast<unsigned char>(kOnEdge), kPixelDistScale, &w, &h, &xoff,
                                                  &yoff);
    if (bitmap) {
        // Shelf packing; the atlas grows downward when it is full.
        if (shelfX_ + w + 1 > atlasWidth_) {
            shelfX_ = 1;
            // One texel separates shelves, as it does neighbours on a shelf: a shelf at 1 whose
            // tallest glyph is 50 is followed by one at 52.
            shelfY_ += shelfHeight_ + 1;
            shelfHeight_ = 0;
        }
        while (shelfY_ + h + 1 > atlasHeight_) {
            atlasHeight_ *= 2;
            // The width must stay fixed: the atlas is stored row by row, so growing the height
            // only appends rows and leaves baked glyphs where they are.
            atlas_.resize(static_cast<std::size_t>(atlasWidth_) * static_cast<std::size_t>(atlasHeight_), 0);
        }
        g.x = shelfX_;
        g.y = shelfY_;
        g.w = w;
        g.h = h;
        for (int row = 0; row < h; ++row)
            std::copy_n(bitmap + row * w, w,
                        atlas_.begin() + (static_cast<std::ptrdiff_t>(g.y + row) * atlasWidth_ + g.x));
        shelfX_ += w + 1;
        shelfHeight_ = std::max(shelfHeight_, h);
        g.offset = glm::vec2(static_cast<float>(xoff), static_cast<float>(yoff)) / kBakeSize;
        g.extent = glm::vec2(static_cast<float>(w), static_cast<float>(h)) / kBakeSize;
        stbtt_FreeSDF(bitmap, nullptr);
        // Raised only when texels were written, so a space causes no new upload.
        ++atlasVersion_;
    }
    // References to unordered_map elements survive rehashing, so glyph pointers stay valid while
    // more are baked.
    return &glyphs_.emplace(codepoint, g).first->second;
}

Font* Font::Default() {
    static std::unique_ptr<Font> font;
    static bool tried = false;
    if (!tried) {
        // Set before loading, so a failed load is logged once and not repeated on later calls.
        tried = true;
        std::string error;
        font = Load(Resources::Root() + "/fonts/DejaVuSans-Bold.ttf", &error);
        if (!font) Log::Error(error);
    }
    return font.get();
}

const Font::Glyph* Font::Find(std::uint32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) return &it->second;
    // Remembering absent code points spares a new search of the font each time they appear.
    if (!missing_.count(codepoint)) {
        if (const Glyph* g = Bake(codepoint)) return g;
        missing_[codepoint] = true;
    }
    // Ends the recursion when the font lacks the replacement glyph too.
    if (codepoint == kReplacement) return nullptr;
    return Find(kReplacement);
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
    // The <= lets a text ending in '\n' finish with an empty last line. Quads are appended to out,
    // which is not cleared first.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        const float width = LineWidth(line) * size;
        // Each line is aligned by its own width: one 80 wide starts at 0, -40 or -80.
        float pen = alignment == TextAlignment::Left     ? 0.0f
                    : alignment == TextAlignment::Center ? -width * 0.5f
                                                         : -width;
        const float baseline = top + ascent_ * size;
        for (std::size_t i = 0; i < line.size();) {
            const Glyph* g = Find(NextCodepoint(line, i));
            if (!g) continue;
            if (g->w > 0) {
                Quad q;
                q.p0 = glm::vec2(pen, baseline) + g->offset * size;
                q.p1 = q.p0 + g->extent * size;
                q.uv0 = glm::vec2(static_cast<float>(g->x), static_cast<float>(g->y));
                q.uv1 = glm::vec2(static_cast<float>(g->x + g->w), static_cast<float>(g->y + g->h));
                out.push_back(q);
            }
            pen += g->advance * size;
        }
        top += lineHeight_ * size;
        if (end == text.size()) break;
        start = end + 1;
    }
}

void Font::Prepare(std::string_view text) const {
    for (std::size_t i = 0; i < text.size();) Find(NextCodepoint(text, i));
}

glm::vec2 Font::Measure(std::string_view text, float size) const {
    float width = 0;
    int lines = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        width = std::max(width, LineWidth(text.substr(start, end - start)) * size);
        // Lines are counted as Layout splits them, so an empty text is one line high and "a\n" is
        // two.
        ++lines;
        if (end == text.size()) break;
        start = end + 1;
    }
    return {width, static_cast<float>(lines) * lineHeight_ * size};
}

} // namespace engine
