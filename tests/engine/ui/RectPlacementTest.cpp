/*
 * Compares two ways of placing nested UI rectangles: RectPlacement, which starts from the parent's
 * placement, and RectTransform, which answers for one element by itself. One test walks a whole
 * tree and demands equal results from both; the other sends points taken from placed rectangles
 * through EventSystem::Raycast. The trees are built with Rect(), under a canvas object that
 * carries the root rectangle.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectPlacement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIGraphic.h"
#include "support/EngineOnlyFixture.h"

namespace {
using namespace engine;

class RectPlacementTest : public testsupport::EngineOnlyFixture {
protected:
    void SetUp() override {
        EngineOnlyFixture::SetUp();
        Screen::SetSize(720, 1280);
    }
    // A null parent makes a root object. The y scale is half the x scale and the pivot is
    // off-centre, so swapped axes or a pivot taken for the middle would change the numbers.
    RectTransform* Rect(SceneObject* parent, const char* name, glm::vec2 anchor, glm::vec2 size, glm::vec2 at,
                        float scale) {
        auto* o = SceneObject::Create(name, parent ? &parent->GetTransform() : nullptr);
        auto* r = o->AddComponent<RectTransform>();
        r->Anchor(anchor, size, at);
        r->pivot = {0.25f, 0.75f};
        o->GetTransform().SetLocalScale(glm::vec3(scale, scale * 0.5f, 1.0f));
        return r;
    }
};

// Laying a tree out top-down gives every element exactly the rectangle, mapping and scale it
// works out for itself by climbing to its canvas, also below an object without a rectangle.
TEST_F(RectPlacementTest, TopDownLayoutMatchesEachElementsOwnPlacementExactly) {
    SceneObject* root = SceneObject::Create("Canvas");
    root->AddComponent<Canvas>();
    root->AddComponent<RectTransform>()->Stretch();
    RectTransform* a = Rect(root, "a", {0.3f, 0.6f}, {500, 300}, {12.5f, -7.25f}, 1.3f);
    RectTransform* b = Rect(&a->Owner(), "b", {1, 0}, {120, 80}, {3, 4}, 0.7f);
    // With anchorMin at {1, 0} this spans the parent's full height at its right edge, so stretched
    // anchors are covered as well as point anchors.
    b->anchorMax = {1, 1};
    RectTransform* c = Rect(&b->Owner(), "c", {0.5f, 0.5f}, {40, 60}, {-9, 2}, 2.1f);
    SceneObject* plain = SceneObject::Create("plain", &c->GetTransform());
    // The parent has no rectangle, so the anchor adds nothing and the layout corner is 5 - 10 *
    // 0.25 = 2.5 and 5 - 10 * 0.75 = -2.5.
    RectTransform* d = Rect(plain, "d", {0.2f, 0.9f}, {10, 10}, {5, 5}, 1.5f);

    std::function<void(const SceneObject&, const RectPlacement*)> walk = [&](const SceneObject& o,
                                                                             const RectPlacement* parent) {
        RectPlacement placement;
        // Stays null for an object without a RectTransform, so its children are laid out with no
        // parent. Otherwise it points at this call's local placement, which lives until the
        // recursion below is done.
        const RectPlacement* mine = nullptr;
        if (const auto* r = o.GetComponent<RectTransform>()) {
            placement = RectPlacement::Of(*r, parent);
            mine = &placement;
            SCOPED_TRACE(o.Name());
            const engine::Rect own = r->WorldRect(), laid = placement.WorldRect();
            // These are exact float comparisons: rounding at scales such as 1.3 and 0.7 shows up
            // unless both ways arrive at the very same values.
            EXPECT_EQ(laid.min, own.min);
            EXPECT_EQ(laid.size, own.size);
            EXPECT_EQ(placement.layout.min, r->LayoutRect().min);
            EXPECT_EQ(placement.AccumulatedScale(), r->AccumulatedScale());
            EXPECT_EQ(placement.LayoutToCanvas({17, 23}), r->LayoutToCanvas({17, 23}));
        }
        for (auto* child : o.GetTransform().Children()) walk(child->Object(), mine);
    };
    walk(*root, nullptr);
    // The element under the plain object starts a chain of its own.
    EXPECT_EQ(d->LayoutRect().min, (glm::vec2{5, 5} - glm::vec2{10, 10} * d->pivot));

    // A canvas below another element is laid out from its ancestors' placements.
    SceneObject* nested = SceneObject::Create("nested", &c->GetTransform());
    nested->AddComponent<Canvas>();
    auto* nestedRect = nested->AddComponent<RectTransform>();
    RectPlacement storage[RectPlacement::kMaxAncestors];
    const RectPlacement* above = RectPlacement::Ancestors(*nested, storage);
    // Of() also takes a null parent, as for the root above, and would then treat the nested canvas
    // as the top of a chain, so the test stops here if no ancestor was found.
    ASSERT_NE(above, nullptr);
    EXPECT_EQ(RectPlacement::Of(*nestedRect, above).WorldRect().min, nestedRect->WorldRect().min);
}

// The hit test finds the top-most element under the pointer through the scaled tree.
TEST_F(RectPlacementTest, HitTestUsesTheScaledPlacement) {
    SceneObject* root = SceneObject::Create("Canvas");
    Canvas* canvas = root->AddComponent<Canvas>();
    root->AddComponent<RectTransform>()->Stretch();
    // Scales multiply down the tree: a is drawn 400 * 2 by 400 * 1 = 800 x 400 units, and b 100 *
    // 2 by 100 * 0.5 = 200 x 50.
    RectTransform* a = Rect(root, "a", {0.5f, 0.5f}, {400, 400}, {0, 0}, 2.0f);
    a->Owner().AddComponent<UIImage>();
    RectTransform* b = Rect(&a->Owner(), "b", {0.5f, 0.5f}, {100, 100}, {0, 0}, 1.0f);
    b->Owner().AddComponent<UIImage>();
    Frames(1);
    const auto screen = [&](glm::vec2 p) { return canvas->CanvasToScreen(p); };
    // Both images cover the centre of b, and the child wins over its parent. The corner of a, one
    // unit in, is clear of b, so a itself is hit there.
    EXPECT_EQ(EventSystem::Raycast(screen(b->WorldRect().Center())), &b->Owner());
    EXPECT_EQ(EventSystem::Raycast(screen(a->WorldRect().min + glm::vec2(1, 1))), &a->Owner());
    EXPECT_EQ(EventSystem::Raycast(screen(a->WorldRect().Max() + glm::vec2(5, 5))), nullptr);
}
} // namespace
