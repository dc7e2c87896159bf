/*
 * Steers a crowd through gates by queueing pointer events, so a bot acts through the same input as
 * a finger. Steer is meant to be called once per frame: it asks PickTarget for the sideways
 * position of the wanted gate and drags toward it, or toward the middle if there is none. The drag
 * lives in finger_ and pressed_, which Tap, Steer and Release keep in step with the events they
 * have sent.
 */
#include "app/Bot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "content/GameScene.h"
#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/crowds/Crowd.h"
#include "game/crowds/UserCrowdController.h"
#include "game/level/LevelGenerator.h"
#include "game/level/TileHolderWall.h"
#include "game/level/WallHolder.h"

namespace kestrun_app {
using namespace Kestrun::Scripts::Systems;

namespace {
constexpr int kFinger = 1;

engine::InputQueue& Input() { return engine::Engine::Current().Input(); }

glm::vec2 ScreenCentre() {
    // Halfway across but at 0.4 of the height: a 540 by 960 screen gives (270, 384).
    return {static_cast<float>(engine::Screen::Width()) * 0.5f, static_cast<float>(engine::Screen::Height()) * 0.4f};
}

// What a gate's label promises to a crowd of `units`: "+15" adds 15, "x4" multiplies by 4.
long long Promise(const std::string& label, int units) {
    // A usable label needs a sign and at least one more character; other labels count as no gain.
    if (label.size() < 2) return 0;
    const long long value = std::atoll(label.c_str() + 1);
    if (label[0] == '+') return value;
    // Returns the gain and not the new total, so both kinds compare directly: with 10 units "x4"
    // gives 40 - 10 = 30 and beats "+15", with 4 units it gives 12 and loses.
    if (label[0] == 'x') return static_cast<long long>(units) * value - units;
    return 0;
}
} // namespace

// Matches exact lower-case names and leaves out untouched when it returns false.
bool Bot::ParseMode(const std::string& text, Mode& out) {
    if (text == "best")
        out = Mode::Best;
    else if (text == "left")
        out = Mode::Left;
    else if (text == "right")
        out = Mode::Right;
    else if (text == "idle")
        out = Mode::Idle;
    else
        return false;
    return true;
}

void Bot::Tap() {
    finger_ = ScreenCentre();
    Input().PointerDown(kFinger, finger_);
    Input().PointerUp(kFinger, finger_);
    // The finger is already up again, so the next Steer starts a fresh press.
    pressed_ = false;
}

void Bot::TapOn(const engine::RectTransform& element) {
    const engine::Canvas* canvas = element.Owner().GetComponentInParent<engine::Canvas>();
    // Without a canvas above the element there is no way to find its screen position, so nothing
    // is sent.
    if (!canvas) return;
    const glm::vec2 at = canvas->CanvasToScreen(element.WorldRect().Center());
    Input().PointerDown(kFinger, at);
    Input().PointerUp(kFinger, at);
}

void Bot::Release() {
    if (!pressed_) return;
    Input().PointerUp(kFinger, finger_);
    pressed_ = false;
}

bool Bot::PickTarget(float& targetX) const {
    const auto& scene = Kestrun::Content::GameScene::Current();
    if (!scene.playerCrowd || !scene.levelGenerator) return false;
    const glm::vec3 at = scene.playerCrowd->GetTransform().Position();
    const int units = scene.playerCrowd->GetCrowd() ? scene.playerCrowd->GetCrowd()->UnitCount() : 0;
    // The nearest pair of gates still ahead of the crowd.
    const LevelGeneration::TileHolderWall* nearest = nullptr;
    float nearestZ = std::numeric_limits<float>::max();
    for (const auto& ref : scene.levelGenerator->ActiveTiles()) {
        const auto* wall = dynamic_cast<const LevelGeneration::TileHolderWall*>(ref.Get());
        if (!wall) continue;
        // The first pass finds the wall with the closest active gate ahead, where ahead means a
        // larger z. Gates level with the crowd or behind it no longer count.
        for (const auto* gate : wall->wallHolders) {
            if (!gate || !gate->IsActive() || !gate->Owner().ActiveInHierarchy()) continue;
            const float z = gate->GetTransform().Position().z;
            if (z > at.z && z < nearestZ) {
                nearestZ = z;
                nearest = wall;
            }
        }
    }
    if (!nearest) return false;
    const LevelGeneration::WallHolder* pick = nullptr;
    long long best = 0;
    for (const auto* gate : nearest->wallHolders) {
        if (!gate || !gate->IsActive()) continue;
        const float x = gate->GetTransform().Position().x;
        // Left and right score by position; best by what the label promises.
        const long long score = mode_ == Mode::Left    ? static_cast<long long>(-x * 1000)
                                : mode_ == Mode::Right ? static_cast<long long>(x * 1000)
                                : gate->text           ? Promise(gate->text->text, units)
                                                       : 0;
        // The first active gate is taken whatever its score, since scores can be negative: for
        // Left, x = 1.5 scores -1500. On a tie the earlier gate stays.
        if (!pick || score > best) {
            pick = gate;
            best = score;
        }
    }
    if (!pick) return false;
    targetX = pick->GetTransform().Position().x;
    return true;
}

void Bot::Steer() {
    if (mode_ == Mode::Idle) return;
    const auto& scene = Kestrun::Content::GameScene::Current();
    if (!scene.playerCrowd) return;
    float targetX = 0;
    if (!PickTarget(targetX)) targetX = 0; // enemies, the giant and the finish stand in the middle
    const float error = targetX - scene.playerCrowd->GetTransform().Position().x;
    // The dead zone keeps the bot from swinging back and forth around its target.
    if (std::abs(error) < 0.15f) {
        Release(); // lifting the finger stops the sideways drift at once
        return;
    }
    if (!pressed_) {
        finger_ = ScreenCentre();
        Input().PointerDown(kFinger, finger_);
        pressed_ = true;
    }
    // A finger moving a few pixels a frame toward the side it wants, more when far off.
    const float step = std::clamp(error * 1.5f, -6.0f, 6.0f) * static_cast<float>(engine::Screen::Width()) / 540.0f;
    finger_.x += step;
    Input().PointerMove(kFinger, finger_);
}

} // namespace kestrun_app
