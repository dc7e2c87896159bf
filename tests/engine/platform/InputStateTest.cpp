/*
 * Pushes key, pointer and lifecycle events between frames and checks what game code sees once a
 * frame has run. Events go in through the fixture's Input(), either directly or through an
 * SdlInputSource that translates SDL events, and Frames(n) makes them visible in the polled
 * InputState or in component hooks. Nothing pushed is expected to show before the next frame, so
 * each check follows a Frames call.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/InputState.h"
#include "engine/platform/SdlInputSource.h"
#include "support/EngineOnlyFixture.h"

namespace {
using engine::TouchPhase;

class InputStateTest : public testsupport::EngineOnlyFixture {
protected:
    void SetUp() override {
        EngineOnlyFixture::SetUp();
        // Fetched after the base set-up, so that the pointer refers to the state the fixture has
        // just prepared. It is borrowed and never freed here.
        input = &engine::InputState::Current();
    }
    engine::InputState* input = nullptr;
};

// Down and up are edges, true only in the frame that takes the event, while GetKey stays true from
// press to release.
TEST_F(InputStateTest, KeyEdgesLastOneFrame) {
    Input().KeyDown(SDLK_x);
    Frames(1);
    EXPECT_TRUE(input->GetKeyDown(SDLK_x));
    EXPECT_TRUE(input->GetKey(SDLK_x));
    Frames(1);
    EXPECT_FALSE(input->GetKeyDown(SDLK_x));
    EXPECT_TRUE(input->GetKey(SDLK_x));
    Input().KeyUp(SDLK_x);
    Frames(1);
    EXPECT_TRUE(input->GetKeyUp(SDLK_x));
    EXPECT_FALSE(input->GetKey(SDLK_x));
    Frames(1);
    EXPECT_FALSE(input->GetKeyUp(SDLK_x));
}

TEST_F(InputStateTest, TouchPhasesFollowTheFinger) {
    // The empty step sends nothing, so a finger that is held still must turn from Moved to
    // Stationary by itself.
    const std::pair<const char*, TouchPhase> steps[] = {{"down", TouchPhase::Began},
                                                        {"move", TouchPhase::Moved},
                                                        {"", TouchPhase::Stationary},
                                                        {"up", TouchPhase::Ended}};
    for (const auto& [event, phase] : steps) {
        const std::string e = event;
        if (e == "down") Input().PointerDown(3, {10, 20});
        if (e == "move") Input().PointerMove(3, {15, 25});
        if (e == "up") Input().PointerUp(3, {15, 25});
        Frames(1);
        ASSERT_EQ(input->TouchCount(), 1) << e;
        EXPECT_EQ(input->GetTouch(0).phase, phase) << e;
    }
    // An ended touch stays listed for the one frame that reports Ended and is gone in the next.
    Frames(1);
    EXPECT_EQ(input->TouchCount(), 0);

    Input().PointerDown(4, {1, 1});
    Input().PointerMove(4, {2, 2});
    Frames(1);
    EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Began) << "moved on its first frame still began";
    EXPECT_EQ(input->GetTouch(0).position, glm::vec2(2, 2));
}

TEST_F(InputStateTest, SdlEventsArriveInPixelsWithYUp) {
    engine::SdlInputSource source(Input());
    // A window of 400x300 points drawn at 800x600 pixels, so window coordinates are doubled while
    // SDL's finger coordinates are fractions of the window.
    source.SetSizes({400, 300}, {800, 600});
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = 123456789;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.25f;
    EXPECT_TRUE(source.Feed(e));
    SDL_Event other = e;
    other.tfinger.fingerId = 42;
    source.Feed(other);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_q;
    source.Feed(key);
    key.key.repeat = 1;
    key.key.keysym.sym = SDLK_w;
    source.Feed(key); // auto-repeat is not a new press
    Frames(1);
    ASSERT_EQ(input->TouchCount(), 2);
    // SDL's large finger ids are replaced by small numbers given out in order of arrival:
    // 123456789 becomes 0 and 42 becomes 1.
    EXPECT_EQ(input->GetTouch(0).fingerId, 0);
    EXPECT_EQ(input->GetTouch(1).fingerId, 1);
    // x is 0.25 * 800 = 200. SDL measures y from the top, so it is flipped: (1 - 0.25) * 600 =
    // 450.
    EXPECT_EQ(input->GetTouch(0).position, glm::vec2(200, 450));
    EXPECT_TRUE(input->GetKeyDown(SDLK_q));
    EXPECT_FALSE(input->GetKey(SDLK_w));

    e.type = SDL_FINGERUP;
    source.Feed(e);
    // Two frames are needed: the first reports the touch as Ended, the second drops it. The new
    // finger then gets number 0 but is listed at index 1, behind the finger that is still down.
    Frames(2);
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 999;
    source.Feed(e);
    Frames(1);
    ASSERT_EQ(input->TouchCount(), 2);
    EXPECT_EQ(input->GetTouch(1).fingerId, 0) << "the lowest free number is reused";

    // The mouse, in window points, is the mouse pointer and no touch.
    SDL_Event mouse{};
    mouse.type = SDL_MOUSEBUTTONDOWN;
    mouse.button.button = SDL_BUTTON_LEFT;
    mouse.button.x = 100;
    mouse.button.y = 75;
    EXPECT_TRUE(source.Feed(mouse));
    mouse.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_FALSE(source.Feed(mouse)) << "made up from a touch";
    std::vector<engine::InputEvent> taken;
    Input().OnTaken.Add([&](long long, const engine::InputEvent& t) { taken.push_back(t); });
    Frames(1);
    ASSERT_EQ(taken.size(), 1u);
    // (100, 75) in points is (200, 150) in pixels from the top, and 600 - 150 = 450 from the
    // bottom. The list holding one event also proves that the refused click left nothing behind.
    EXPECT_EQ(taken[0], (engine::InputEvent{
                            engine::InputEvent::Type::PointerDown, engine::InputEvent::MousePointer, {200, 450}}));
    EXPECT_EQ(input->TouchCount(), 2);
}

// Focus changes and pause notices pushed between frames reach the components at the start of the
// next frame, in the order they happened, before its per-frame hooks.
TEST_F(InputStateTest, LifecycleNoticesArriveWithTheNextFrame) {
    struct Listener : engine::Component {
        // Has to be set before the next frame runs, since the hooks write through it without a
        // check.
        std::vector<std::string>* log = nullptr;
        void OnApplicationFocus(bool f) override { log->push_back(f ? "focus" : "blur"); }
        void OnApplicationPause(bool p) override { log->push_back(p ? "pause" : "resume"); }
        void OnFrame() override { log->push_back("frame"); }
    };
    std::vector<std::string> log;
    Frames(1);
    engine::SceneObject::Create("Listener")->AddComponent<Listener>()->log = &log;
    Frames(1);
    // Drops what the listener's first frame logged, leaving only the entries caused by the notices
    // below.
    log.clear();
    engine::SdlInputSource source(Input());
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_TRUE(source.Feed(e));
    Input().Pause(true);
    Input().Pause(false);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    source.Feed(e);
    EXPECT_TRUE(log.empty());
    Frames(1);
    // The pause and the resume fall within the same gap between frames, yet both must arrive and
    // not cancel out.
    EXPECT_EQ(log, (std::vector<std::string>{"blur", "pause", "resume", "focus", "frame"}));
}

} // namespace
