/*
 * Loads fonts and checks glyph baking, measuring, text layout and UTF-8 decoding. Layout turns
 * text into one quad per visible glyph and bakes missing glyphs into a growing atlas; AtlasVersion
 * is compared before and after to see whether anything was baked. Quads carry positions relative
 * to the anchor and texture coordinates in atlas texels. Tests that depend on what is already
 * baked load a font of their own, while the others share Font::Default().
 */
#include "engine/render/Font.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace {

using engine::Font;

TEST(Font, DefaultFontBakesItsAtlas) {
    const Font* font = Font::Default();
    ASSERT_NE(font, nullptr);
    EXPECT_GT(font->AtlasWidth(), 0);
    // One atlas element per texel, with no padding between rows; the texel lookup further down
    // relies on this.
    EXPECT_EQ(font->Atlas().size(), static_cast<std::size_t>(font->AtlasWidth() * font->AtlasHeight()));
    EXPECT_GT(font->LineHeight(), 1.0f);
    EXPECT_GT(font->CapCenter(), 0.3f);
    EXPECT_LT(font->CapCenter(), font->LineHeight());
}

TEST(Font, GlyphsAreBakedOnFirstUseAndKeepTheirPlaceAsTheAtlasGrows) {
    std::string error;
    auto font = Font::Load(std::string(KESTRUN_ASSETS_DIR) + "/fonts/DejaVuSans-Bold.ttf", &error);
    ASSERT_NE(font, nullptr) << error;
    std::vector<Font::Quad> first, again;
    font->Layout("+15", 20, engine::TextAlignment::Left, first);
    const auto version = font->AtlasVersion();
    font->Layout("51+", 20, engine::TextAlignment::Left, again);
    EXPECT_EQ(font->AtlasVersion(), version) << "nothing new to bake";
    // The same three glyphs in another order: '+' is third here and was first before, and must
    // still point to the same place in the atlas.
    EXPECT_EQ(again[2].uv0, first[0].uv0);
    const int height = font->AtlasHeight();
    std::string many;
    // The printable ASCII characters without the space, 33 to 126.
    for (char c = 33; c < 127; ++c) many += c;
    // Adds U+00C0 to U+017F as two-byte UTF-8: 0xC0 becomes 0xC0 | 3 = 0xC3 and 0x80 | 0 = 0x80.
    // These are meant to outgrow the atlas.
    for (std::uint32_t c = 0xC0; c < 0x180; ++c) {
        many += static_cast<char>(0xC0 | (c >> 6));
        many += static_cast<char>(0x80 | (c & 0x3F));
    }
    std::vector<Font::Quad> all;
    font->Layout(many, 20, engine::TextAlignment::Left, all);
    EXPECT_GT(font->AtlasHeight(), height);
    std::vector<Font::Quad> later;
    font->Layout("+15", 20, engine::TextAlignment::Left, later);
    // This can hold after growth only because the coordinates are in texels; as fractions of the
    // atlas height they would have shifted.
    for (std::size_t i = 0; i < later.size(); ++i) EXPECT_EQ(later[i].uv0, first[i].uv0);
    for (const auto& q : all) {
        EXPECT_LE(q.uv1.x, static_cast<float>(font->AtlasWidth()));
        EXPECT_LE(q.uv1.y, static_cast<float>(font->AtlasHeight()));
    }
}

// Baked ahead (while the window waits for the driver), glyphs lay out as they would have baked
// on first use: same places, same sizes, same pixels, with nothing left to bake.
TEST(Font, PreparedGlyphsLayOutAsIfBakedOnFirstUse) {
    const std::string path = std::string(KESTRUN_ASSETS_DIR) + "/fonts/DejaVuSans-Bold.ttf";
    auto plain = Font::Load(path), prepared = Font::Load(path);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(prepared, nullptr);
    // Holds each visible character of the texts below. The line break isn't listed, as it must
    // need no baking.
    prepared->Prepare("0123456789+x");
    const auto version = prepared->AtlasVersion();
    for (const char* text : {"+15", "x4", "1\n10"}) {
        std::vector<Font::Quad> asBaked, asPrepared;
        plain->Layout(text, 20, engine::TextAlignment::Center, asBaked);
        prepared->Layout(text, 20, engine::TextAlignment::Center, asPrepared);
        EXPECT_EQ(prepared->AtlasVersion(), version) << text << ": nothing is left to bake";
        ASSERT_EQ(asPrepared.size(), asBaked.size()) << text;
        for (std::size_t i = 0; i < asBaked.size(); ++i) {
            const Font::Quad &a = asBaked[i], &b = asPrepared[i];
            EXPECT_EQ(b.p0, a.p0) << text << " glyph " << i;
            EXPECT_EQ(b.p1, a.p1) << text << " glyph " << i;
            // Only the sizes are compared, because the two fonts bake in different orders and a
            // glyph may lie elsewhere in each atlas. It is an ASSERT since the pixel loops use one
            // width and height for both.
            ASSERT_EQ(b.uv1 - b.uv0, a.uv1 - a.uv0) << text << " glyph " << i;
            const int w = static_cast<int>(a.uv1.x - a.uv0.x), h = static_cast<int>(a.uv1.y - a.uv0.y);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Reads the texel at an offset inside the glyph's own box, row by row in each
                    // font's own atlas, so different places can still be compared.
                    const auto texel = [x, y](const Font& f, const Font::Quad& q) {
                        return f.Atlas()[static_cast<std::size_t>(static_cast<int>(q.uv0.y) + y) *
                                             static_cast<std::size_t>(f.AtlasWidth()) +
                                         static_cast<std::size_t>(static_cast<int>(q.uv0.x) + x)];
                    };
                    ASSERT_EQ(texel(*prepared, b), texel(*plain, a))
                        << text << " glyph " << i << " at " << x << "," << y;
                }
        }
    }
}

TEST(Font, MeasureScalesWithSizeAndCountsLines) {
    const Font& font = *Font::Default();
    const glm::vec2 one = font.Measure("+15", 10);
    EXPECT_GT(one.x, 10.0f);
    EXPECT_NEAR(font.Measure("+15", 30).x, one.x * 3, 1e-3f);
    EXPECT_NEAR(one.y, font.LineHeight() * 10, 1e-4f);
    const glm::vec2 two = font.Measure("x4\n+150", 10);
    EXPECT_NEAR(two.y, one.y * 2, 1e-4f);
    // The width of a text is that of its widest line, here the second.
    EXPECT_NEAR(two.x, font.Measure("+150", 10).x, 1e-4f);
    EXPECT_EQ(font.Measure("", 10).x, 0.0f);
}

TEST(Font, LayoutAlignsLinesOnTheAnchor) {
    const Font& font = *Font::Default();
    struct Case {
        engine::TextAlignment alignment;
        float expectedLeft;
    };
    // Measured rather than fixed, so the expected left edges 0, -width / 2 and -width follow the
    // font.
    const float width = font.Measure("WWW", 20).x;
    for (const Case& c : {Case{engine::TextAlignment::Left, 0}, Case{engine::TextAlignment::Center, -width / 2},
                          Case{engine::TextAlignment::Right, -width}}) {
        std::vector<Font::Quad> quads;
        font.Layout("WWW", 20, c.alignment, quads);
        ASSERT_EQ(quads.size(), 3u);
        // Glyph boxes carry the distance field's padding, so they start a little before the pen.
        EXPECT_NEAR(quads[0].p0.x, c.expectedLeft, 4.0f);
        // With the check below, this makes the letter's box straddle the height halfway up the
        // capitals; CapCenter is per unit of size, hence the factor 20.
        EXPECT_LT(quads[0].p0.y, font.CapCenter() * 20);
        EXPECT_GT(quads[0].p1.y, font.CapCenter() * 20);
    }
}

TEST(Font, MissingGlyphsShowAsQuestionMarksAndMalformedBytesAsTheReplacementSign) {
    const Font& font = *Font::Default();
    std::vector<Font::Quad> quads, marks;
    // The first sequence is a complete character the font has no glyph for; the second is cut off
    // after two of its three bytes. The literal is split because "\xADb" would be read as one
    // longer hex escape.
    font.Layout("a\xE4\xB8\xAD"
                "b\xE2\x82",
                20, engine::TextAlignment::Left, quads);
    // The expected look: a question mark for the missing glyph and a single U+FFFD, encoded as EF
    // BF BD, for both stray bytes together.
    font.Layout("a?b\xEF\xBF\xBD", 20, engine::TextAlignment::Left, marks);
    ASSERT_EQ(quads.size(), marks.size());
    for (std::size_t i = 0; i < quads.size(); ++i) EXPECT_EQ(quads[i].uv0, marks[i].uv0) << "glyph " << i;
}

TEST(Font, DecodesUtf8) {
    struct Case {
        const char* text;
        std::uint32_t codepoint;
        std::size_t length;
    };
    // Lengths are how far the index moves. A lone continuation byte yields U+FFFD and moves by 1,
    // while a sequence cut short yields it once and moves past both its bytes, so decoding always
    // gets ahead in these cases.
    for (const Case& c : {Case{"A", 'A', 1}, Case{"\xC3\xA9", 0xE9, 2}, Case{"\xE2\x82\xAC", 0x20AC, 3},
                          Case{"\xF0\x9F\x98\x80", 0x1F600, 4}, Case{"\x80", 0xFFFD, 1}, Case{"\xE2\x82", 0xFFFD, 2}}) {
        std::size_t i = 0;
        EXPECT_EQ(engine::NextCodepoint(c.text, i), c.codepoint) << c.text;
        EXPECT_EQ(i, c.length) << c.text;
    }
}

TEST(Font, MissingFileIsReportedNotFatal) {
    std::string error;
    EXPECT_EQ(Font::Load("/no/such/font.ttf", &error), nullptr);
    // The error text must contain the path, so that a caller can tell which font failed.
    EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos);
}

} // namespace
