/*
 * Checks the geometry a UIBatch builds on the CPU, reading back its vertices and commands without
 * drawing them. Fills and text append four-vertex quads, while the clip and alpha stacks in force
 * at the time of each call decide which command a quad joins and how opaque it is. Clear empties
 * the batch so one object can serve several checks.
 */
#include "engine/render/UIBatch.h"

#include <gtest/gtest.h>

#include "engine/render/Font.h"

namespace {

using engine::UIBatch;

TEST(UIBatch, ClipChangesStartNewCommandsAndNestedClipsIntersect) {
    UIBatch ui;
    ui.FillRect({0, 0, 10, 10}, engine::Color::White());
    ui.PushClip({0, 0, 100, 100});
    ui.FillRect({0, 0, 10, 10}, engine::Color::White());
    // This spans 50 to 150 on each axis; the outer clip ends at 100, so 50 to 100 remains.
    ui.PushClip({50, 50, 100, 100});
    ui.FillRect({0, 0, 10, 10}, engine::Color::White());
    ui.PopClip();
    ui.FillRect({0, 0, 10, 10}, engine::Color::White());
    ui.PopClip();
    ui.FillRect({0, 0, 10, 10}, engine::Color::White());
    const auto& cmds = ui.Commands();
    ASSERT_EQ(cmds.size(), 5u);
    EXPECT_FALSE(cmds[0].clipped);
    EXPECT_TRUE(cmds[1].clipped);
    EXPECT_EQ(cmds[2].clip.x, 50);
    EXPECT_EQ(cmds[2].clip.width, 50); // the inner clip cut by the outer one
    EXPECT_EQ(cmds[3].clip.width, 100);
    EXPECT_FALSE(cmds[4].clipped);
    // Six indices are two triangles, so no command has taken in a neighbour's quad.
    for (const auto& c : cmds) EXPECT_EQ(c.indexCount, 6u);
    ui.Clear();
    EXPECT_TRUE(ui.Empty());
    EXPECT_TRUE(ui.Commands().empty());
}

TEST(UIBatch, GroupAlphaMultipliesAndInvisibleDrawsAreDropped) {
    UIBatch ui;
    ui.PushAlpha(0.5f);
    ui.PushAlpha(0.5f);
    ui.FillRect({0, 0, 10, 10}, {1, 1, 1, 0.8f});
    ui.PopAlpha();
    ui.PopAlpha();
    ASSERT_EQ(ui.Vertices().size(), 4u);
    // Alpha is stored as a byte: 0.2 * 255 = 51.
    EXPECT_EQ(ui.Vertices()[0].color[3], 51); // 0.8 * 0.25
    ui.FillRect({0, 0, 10, 10}, {1, 1, 1, 0});
    // Zero width drops this one, whatever its colour.
    ui.FillRect({0, 0, 0, 10}, engine::Color::White());
    ui.PushAlpha(0);
    ui.DrawText("hidden", {0, 0}, 20, engine::Color::White());
    EXPECT_EQ(ui.Vertices().size(), 4u);
}

TEST(UIBatch, RoundedRectKeepsItsRadiusWithinHalfTheShortSide) {
    UIBatch ui;
    // Half the short side is 40 / 2 = 20, which caps the requested radius of 50.
    ui.FillRoundedRect({10, 20, 100, 40}, 50, engine::Color::White());
    ASSERT_FALSE(ui.Vertices().empty());
    const auto& shape = ui.Vertices()[0].shape;
    EXPECT_EQ(shape.x, 0.0f);
    EXPECT_EQ(shape.y, 50.0f);
    EXPECT_EQ(shape.z, 20.0f);
    EXPECT_EQ(shape.w, 20.0f);
}

TEST(UIBatch, TextMakesOneQuadPerVisibleGlyphAndAnOutlineBeneath) {
    UIBatch ui;
    ui.DrawText("+1 5", {0, 0}, 32, engine::Color::White());
    EXPECT_EQ(ui.Vertices().size(), 3u * 4u); // the space has no quad
    ui.Clear();
    ui.DrawText("x4", {0, 0}, 32, engine::Color::White(), engine::TextAlignment::Center, engine::Color::Black());
    ASSERT_EQ(ui.Vertices().size(), 4u * 4u);
    EXPECT_GT(ui.Vertices()[0].shape.y, 0.0f) << "the outline pass is drawn first, grown";
    // Two outline glyphs fill vertices 0 to 7, so 8 starts the text itself.
    EXPECT_EQ(ui.Vertices()[8].shape.y, 0.0f);
    EXPECT_EQ(ui.MeasureText("x4", 32), ui.GetFont()->Measure("x4", 32));
    ui.Clear();
    ui.DrawText("x4", {0, 0}, 32, {1, 1, 1, 0.5f}, engine::TextAlignment::Center, engine::Color::Black());
    // 0.5 * 255 = 127.5, which must round up, not truncate.
    EXPECT_EQ(ui.Vertices()[0].color[3], 128) << "the outline fades with the text";
}

} // namespace
