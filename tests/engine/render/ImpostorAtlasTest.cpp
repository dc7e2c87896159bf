#include "engine/render/ImpostorAtlas.h"

#include <gtest/gtest.h>

namespace {

using engine::ImpostorAtlas;

TEST(ImpostorAtlas, AKeyKeepsItsCellAndIsBakedOnlyTheFirstTime) {
    ImpostorAtlas atlas(4);
    atlas.BeginFrame();
    bool fresh = false;
    const int a = atlas.Find(7, fresh);
    EXPECT_TRUE(fresh);
    const int b = atlas.Find(9, fresh);
    EXPECT_TRUE(fresh);
    EXPECT_NE(a, b);
    atlas.BeginFrame();
    EXPECT_EQ(atlas.Find(7, fresh), a);
    EXPECT_FALSE(fresh);
    atlas.Clear();
    atlas.Find(7, fresh);
    EXPECT_TRUE(fresh) << "a cleared atlas bakes again";
}

TEST(ImpostorAtlas, AFullAtlasFreesTheCellsLeastAskedForAndNeverOneInUseThisFrame) {
    ImpostorAtlas atlas(3);
    bool fresh = false;
    atlas.BeginFrame();
    const int old = atlas.Find(1, fresh); // then left alone
    for (std::uint32_t f = 0; f < ImpostorAtlas::kIdleFrames + 2; ++f) {
        atlas.BeginFrame();
        atlas.Find(2, fresh);
        if (f + 1 == ImpostorAtlas::kIdleFrames + 2) break;
        atlas.Find(3, fresh); // asked for until the last frame
    }
    // Full: the long idle cell goes first, though key 3 was not asked for this frame either.
    EXPECT_EQ(atlas.Find(4, fresh), old);
    EXPECT_TRUE(fresh);
    atlas.Find(3, fresh);
    EXPECT_FALSE(fresh) << "key 3 kept its cell";

    // Every cell asked for this frame: nothing to give.
    EXPECT_EQ(atlas.Find(5, fresh), -1);
    atlas.BeginFrame();
    atlas.Find(2, fresh);
    // Now 3 and 4 were not asked for this frame, and go when nothing idles longer.
    const int taken = atlas.Find(5, fresh);
    EXPECT_NE(taken, -1);
    EXPECT_TRUE(fresh);
    EXPECT_EQ(atlas.Used(), 2) << "the cells freed are forgotten";
    atlas.Find(2, fresh);
    EXPECT_FALSE(fresh);
}

} // namespace
