/*
 * Builds the same six-tile road twice, each time in a fresh engine with the statics reset in
 * between, and compares the roadside mesh names. Equal lists show that the choice of roadside
 * restarts with the reset.
 */
#include "content/RoadDressing.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/Build.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Statics.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace {

/// Dresses `tiles` tiles one after another and names the roadside each was given.
std::vector<std::string> DressRoad(int tiles) {
    std::vector<std::string> sides;
    for (int i = 0; i < tiles; ++i) {
        auto* tile = Kestrun::Content::Build::Object("Tile", nullptr, {0, 0, 40.0f * static_cast<float>(i)});
        Kestrun::Content::RoadDressing::Dress(&tile->GetTransform(), 40, 17, 0.7f);
        for (engine::MeshRenderer* r : engine::MeshRenderer::All())
            if (r->Owner().GetTransform().Parent() == &tile->GetTransform() && r->Owner().Name() == "Roadside")
                sides.push_back(r->mesh->Name());
    }
    return sides;
}

TEST(RoadDressing, TilesTakeTurnsAndARoadBuiltAfterAResetIsDressedAsTheFirstWas) {
    std::vector<std::string> first;
    {
        // The names are copied out as strings, so they outlive this engine and its meshes.
        engine::Engine engine;
        first = DressRoad(6);
        engine.Shutdown();
    }
    engine::Statics::ResetAll();
    std::vector<std::string> again;
    {
        engine::Engine engine;
        again = DressRoad(6);
        engine.Shutdown();
    }
    engine::Statics::ResetAll();
    ASSERT_EQ(first.size(), 6u);
    // Without this, a road that repeats one roadside throughout would also pass the comparison
    // below.
    EXPECT_NE(first[0], first[1]);
    EXPECT_EQ(again, first);
}

} // namespace
