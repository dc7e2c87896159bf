/*
 * Checks how pointer input becomes enter, exit, down, drag and up events on UI elements. Tests
 * queue input through Input() and run a frame, which delivers it to the Recorder on the element
 * concerned. Both Recorders append to the fixture's one log, so it shows the order across
 * elements. Raycast answers at once, without a frame. Pointer positions are screen pixels, while
 * elements are laid out in canvas units, two to a pixel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIGraphic.h"
#include "support/EngineOnlyFixture.h"

namespace {
using namespace engine;

struct Recorder : Component, PointerHandler {
    // Must be set before the first event, because the handlers write through it unchecked;
    // Element() does so.
    std::vector<std::string>* log = nullptr;
    std::string name;
    void OnPointerDown(const PointerEventData&) override { log->push_back(name + " down"); }
    void OnPointerUp(const PointerEventData&) override { log->push_back(name + " up"); }
    void OnPointerEnter(const PointerEventData&) override { log->push_back(name + " enter"); }
    void OnPointerExit(const PointerEventData&) override { log->push_back(name + " exit"); }
    void OnDrag(const PointerEventData& d) override {
        log->push_back(name + " drag " + std::to_string(int(d.delta.x)));
    }
};

class EventSystemTest : public testsupport::EngineOnlyFixture {
protected:
    void SetUp() override {
        EngineOnlyFixture::SetUp();
        Screen::SetSize(540, 960);
        auto* root = SceneObject::Create("Canvas");
        canvas = root->AddComponent<Canvas>();
        root->AddComponent<RectTransform>();
        left = Element(root, "Left", {0.25f, 0.5f});
        right = Element(root, "Right", {0.75f, 0.5f});
    }
    // Left has its centre at 0.25 * 1080 = 270 units, or pixel 135, and Right at 810 units, or
    // pixel 405. The image gives the raycast something to hit, and the Recorder sits on the same
    // object to receive the events.
    Recorder* Element(SceneObject* root, const char* name, glm::vec2 anchor) {
        auto* o = SceneObject::Create(name, &root->GetTransform());
        o->AddComponent<RectTransform>()->Anchor(anchor, {400, 400});
        o->AddComponent<UIImage>();
        auto* r = o->AddComponent<Recorder>();
        r->log = &log;
        r->name = name;
        return r;
    }
    Canvas* canvas = nullptr;
    Recorder* left = nullptr;
    Recorder* right = nullptr;
    std::vector<std::string> log;
};

TEST_F(EventSystemTest, PressAndReleaseGoToTheElementUnderThePress) {
    // The canvas is 1080 x 1920 units on a 540 x 960 screen: the left element spans x 70..200 px.
    Input().PointerDown(1, {135, 480});
    Frames(1);
    Input().PointerMove(1, {400, 480}); // over the right element by now
    Input().PointerUp(1, {400, 480});
    Frames(1);
    // Down, drag and up stay with the pressed element while enter and exit follow the pointer, so
    // Left still gets the drag of 400 - 135 = 265 after its exit. The lift also ends the hover
    // over Right.
    EXPECT_EQ(log, (std::vector<std::string>{"Left enter", "Left down", "Left exit", "Right enter", "Left drag 265",
                                             "Left up", "Right exit"}));
}

TEST_F(EventSystemTest, EventsWaitForTheNextFrameAndMissesReachNobody) {
    Input().PointerDown(1, {270, 900});
    EXPECT_TRUE(log.empty());
    Frames(1);
    EXPECT_TRUE(log.empty());
    // A press that hits no element still counts as pressed.
    EXPECT_TRUE(EventSystem::IsPressed(1));
    EXPECT_EQ(EventSystem::Raycast({270, 900}), nullptr);
    EXPECT_EQ(EventSystem::Raycast({405, 480}), &right->Owner());
}

TEST_F(EventSystemTest, EachPointerDragsAtMostOnceAFrameWithTheWholeMovement) {
    Input().PointerDown(1, {100, 480});
    Input().PointerDown(2, {110, 480});
    Frames(1);
    log.clear();
    for (int x : {105, 112, 130}) Input().PointerMove(1, {static_cast<float>(x), 480});
    Input().PointerMove(2, {120, 480});
    Input().PointerMove(2, {110, 480}); // back where it was: no drag at all
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"Left drag 30"}));

    // Movement before a lift in the same frame arrives before the lift, once.
    log.clear();
    Input().PointerMove(1, {140, 480});
    Input().PointerMove(1, {150, 480});
    Input().PointerUp(1, {150, 480});
    Frames(1);
    // The last delivered position was 130, so 150 gives 20. Left exits although pointer 2 still
    // rests on it: hover is kept for each pointer.
    EXPECT_EQ(log, (std::vector<std::string>{"Left drag 20", "Left up", "Left exit"}));
}

TEST_F(EventSystemTest, ACancelledFingerLiftsWhereItLastWas) {
    Input().PointerDown(3, {100, 480});
    Input().PointerMove(3, {120, 480});
    // A cancel carries no position, so the lift happens at the last move, 120, after a drag of 120
    // - 100 = 20.
    Input().PointerCancel(3);
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"Left enter", "Left down", "Left drag 20", "Left up", "Left exit"}));
    EXPECT_FALSE(EventSystem::IsPressed(3));
}

TEST_F(EventSystemTest, ScaledElementsHitAsDrawn) {
    left->GetTransform().SetLocalScale(0.5f);
    // Half scale leaves 200 of the 400 units around the centre, 85 to 185 px, so 80 misses; at
    // full size it would hit.
    EXPECT_EQ(EventSystem::Raycast({80, 480}), nullptr);
    EXPECT_EQ(EventSystem::Raycast({135, 480}), &left->Owner());
}
} // namespace
