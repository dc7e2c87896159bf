/*
 * Plays the same level twice in one process with the same bot and compares frame counts and a hash
 * of the final scene. The hash takes active objects in list order, then the crowd's unit count, so
 * a change in order alone also fails.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "app/Bot.h"
#include "app/HeadlessGame.h"
#include "content/GameScene.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "game/crowds/Crowd.h"
#include "game/crowds/UserCrowdController.h"
#include "game/flow/GameController.h"
#include "game/flow/GameOverState.h"

namespace {
using namespace Kestrun::Scripts::Systems;

// FNV-1a over raw bytes. Passing the previous result as h chains several pieces into one hash.
std::uint64_t Mix(std::uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Plays level 2 with the best bot and hashes every object's name and world placement at the end.
std::uint64_t PlayAndHash(long long& frames) {
    const int level = 2;
    kestrun_app::HeadlessGame game({}, &level);
    kestrun_app::Bot bot(kestrun_app::Bot::Mode::Best);
    game.Frame();
    bot.Tap();
    auto* controller = Kestrun::Content::GameScene::Current().gameController;
    // Gives up after 7200 frames, two minutes at 60 frames a second, so a level that does not
    // finish cannot hang the test.
    while (game.Frames() < 60 * 120 && !dynamic_cast<Gameplay::GameOverState*>(controller->CurrentState().get())) {
        bot.Steer();
        game.Frame();
    }
    frames = game.Frames();
    std::uint64_t h = 1469598103934665603ull;
    for (const auto& o : game.GetEngine().Objects()) {
        if (!o->ActiveInHierarchy()) continue;
        const glm::vec3 p = o->GetTransform().Position();
        h = Mix(h, o->Name().data(), o->Name().size());
        // The floats' bits are hashed, with no tolerance: the smallest drift in a position changes
        // the result.
        h = Mix(h, &p, sizeof p);
    }
    const int units = Kestrun::Content::GameScene::Current().playerCrowd->GetCrowd()->UnitCount();
    return Mix(h, &units, sizeof units);
}

TEST(Determinism, TheSameLevelAndInputGiveTheSameFinalState) {
    long long framesA = 0, framesB = 0;
    const std::uint64_t a = PlayAndHash(framesA);
    const std::uint64_t b = PlayAndHash(framesB);
    EXPECT_EQ(framesA, framesB);
    EXPECT_EQ(a, b);
}
} // namespace
