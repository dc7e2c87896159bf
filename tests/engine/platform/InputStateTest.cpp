#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/platform/InputState.h"
#include "engine/platform/SdlInputSource.h"
#include "support/EngineOnlyFixture.h"

namespace {
using engine::TouchPhase;

class InputStateTest : public testsupport::EngineOnlyFixture {
protected:
    void SetUp() override {
        EngineOnlyFixture::SetUp();
        input = &engine::InputState::Current();
    }
    engine::InputState* input = nullptr;
};

TEST_F(InputStateTest, KeyEdgesLastOneFrame) {
    input->FeedKeyDown(SDLK_x);
    Frames(1);
    EXPECT_TRUE(input->GetKeyDown(SDLK_x));
    EXPECT_TRUE(input->GetKey(SDLK_x));
    Frames(1);
    EXPECT_FALSE(input->GetKeyDown(SDLK_x));
    EXPECT_TRUE(input->GetKey(SDLK_x));
    input->FeedKeyUp(SDLK_x);
    Frames(1);
    EXPECT_TRUE(input->GetKeyUp(SDLK_x));
    EXPECT_FALSE(input->GetKey(SDLK_x));
    Frames(1);
    EXPECT_FALSE(input->GetKeyUp(SDLK_x));
}

TEST_F(InputStateTest, TouchPhasesFollowTheFinger) {
    const std::pair<const char*, TouchPhase> steps[] = {
        {"down", TouchPhase::Began}, {"move", TouchPhase::Moved}, {"", TouchPhase::Stationary}, {"up", TouchPhase::Ended}};
    for (const auto& [event, phase] : steps) {
        const std::string e = event;
        if (e == "down") input->FeedFingerDown(3, {10, 20});
        if (e == "move") input->FeedFingerMove(3, {15, 25});
        if (e == "up") input->FeedFingerUp(3, {15, 25});
        Frames(1);
        ASSERT_EQ(input->TouchCount(), 1) << e;
        EXPECT_EQ(input->GetTouch(0).phase, phase) << e;
    }
    Frames(1);
    EXPECT_EQ(input->TouchCount(), 0);

    input->FeedFingerDown(4, {1, 1});
    input->FeedFingerMove(4, {2, 2});
    Frames(1);
    EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Began) << "moved on its first frame still began";
    EXPECT_EQ(input->GetTouch(0).position, glm::vec2(2, 2));
}

TEST_F(InputStateTest, SdlEventsArriveInPixelsWithYUp) {
    input->SetScreenSize({800, 600});
    engine::SdlInputSource source(*input);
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
    EXPECT_EQ(input->GetTouch(0).fingerId, 0);
    EXPECT_EQ(input->GetTouch(1).fingerId, 1);
    EXPECT_EQ(input->GetTouch(0).position, glm::vec2(200, 450));
    EXPECT_TRUE(input->GetKeyDown(SDLK_q));
    EXPECT_FALSE(input->GetKey(SDLK_w));

    e.type = SDL_FINGERUP;
    source.Feed(e);
    Frames(2);
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 999;
    source.Feed(e);
    Frames(1);
    ASSERT_EQ(input->TouchCount(), 2);
    EXPECT_EQ(input->GetTouch(1).fingerId, 0) << "the lowest free number is reused";
}

} // namespace
