/*
 * Turns polled touches and keys into joystick, axis and key-event state shared by static members.
 * Initialize creates a behaviour whose frame call runs CheckInput, which updates the joystick,
 * then the axes, then calls key subscribers. The joystick follows one adopted finger, while the
 * axes follow whichever touch is first in the list. Scene unloading clears the tracking state but
 * keeps the subscriptions; Reset clears both.
 */
#include "framework/features/input/InputManager.h"

#include <glm/geometric.hpp>

#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "framework/core/CorvelCore.h"
#include "framework/features/input/InputManagerBehaviour.h"

namespace Corvel::Scripts::Systems::InputSystem {
namespace {
constexpr KeyEventType kTypes[] = {KeyEventType::KeyDown, KeyEventType::KeyHold, KeyEventType::KeyUp};

glm::vec2 ScreenSize() { return glm::vec2(engine::InputState::Current().ScreenSize()); }
} // namespace

void InputManager::Initialize() {
    engine::Statics::Register(&InputManager::Reset);
    // Subscriptions made before this point are dropped, so subscribers have to register after
    // Initialize.
    inputSubscribers.clear();
    for (auto type : kTypes) inputSubscribers[type];
    ResetFields();
    behaviour = Core::CorvelCore::InitializeManagerBehaviour<InputManagerBehaviour>();
    behaviour->RegisterInputManager(&InputManager::CheckInput);
    // Removing the previous handler first keeps a repeated Initialize from leaving two of them.
    engine::SceneManager::OnSceneUnloaded().Remove(sceneUnloadedKey);
    sceneUnloadedKey = engine::SceneManager::OnSceneUnloaded().Add([](const std::string&) { ResetFields(); });
}

void InputManager::Reset() {
    engine::SceneManager::OnSceneUnloaded().Remove(sceneUnloadedKey);
    sceneUnloadedKey = {};
    inputSubscribers.clear();
    collected.clear();
    behaviour.Reset();
    ResetFields();
}

// Finger id -1 means no finger is tracked, so a finger still down is adopted afresh on the next
// check. The joystick's start position needs no reset, because adoption overwrites it before use.
void InputManager::ResetFields() {
    lastJoystickTouchFingerId = -1;
    lastAxesTouchFingerId = -1;
    currentAxesInput = previousAxesInput = joystickInput = glm::vec2(0, 0);
}

void InputManager::Subscribe(KeyEventType type, engine::KeyCode keyCode, engine::HandlerKey key,
                             std::function<void()> subscriberAction) {
    if (!subscriberAction) return;
    inputSubscribers[type][keyCode].Add(key, std::move(subscriberAction));
}

void InputManager::Unsubscribe(KeyEventType type, engine::KeyCode keyCode, const engine::HandlerKey& key) {
    auto outer = inputSubscribers.find(type);
    if (outer == inputSubscribers.end()) return;
    auto inner = outer->second.find(keyCode);
    if (inner == outer->second.end()) return;
    inner->second.Remove(key);
    // Dropping the empty entry stops CheckKeys polling this key and keeps SubscribedKeyCount to
    // codes that still have handlers.
    if (inner->second.Empty()) outer->second.erase(inner);
}

void InputManager::SimulateKeyPress(KeyEventType type, engine::KeyCode keyCode) {
    auto outer = inputSubscribers.find(type);
    if (outer == inputSubscribers.end()) return;
    auto inner = outer->second.find(keyCode);
    if (inner == outer->second.end()) return;
    engine::Event<> callbacks = inner->second; // handlers may unsubscribe themselves
    callbacks.Invoke();
}

std::size_t InputManager::SubscribedKeyCount(KeyEventType type) {
    auto it = inputSubscribers.find(type);
    return it == inputSubscribers.end() ? 0 : it->second.size();
}

bool InputManager::IsTouching() { return engine::InputState::Current().TouchCount() > 0; }

glm::vec2 InputManager::GetScreenTouchPosition() {
    auto& input = engine::InputState::Current();
    if (input.TouchCount() == 0) return {0, 0};
    // A touch at (250, 500) on a 1000 x 2000 screen gives (25, 25).
    return input.GetTouch(0).position / ScreenSize() * 100.0f;
}

float InputManager::GetCenteredHorizontalAxisValue() {
    auto& input = engine::InputState::Current();
    if (input.TouchCount() == 0) return 0;
    // At x = 750 on a 1000-pixel width this gives 1.5 - 1 = 0.5; the middle of the screen gives 0.
    return 2.0f * input.GetTouch(0).position.x / ScreenSize().x - 1.0f;
}

float InputManager::GetCenteredVerticalAxisValue() {
    auto& input = engine::InputState::Current();
    if (input.TouchCount() == 0) return 0;
    return 2.0f * input.GetTouch(0).position.y / ScreenSize().y - 1.0f;
}

void InputManager::CheckInput() {
    auto& input = engine::InputState::Current();
    // Keys come last so that their callbacks read this frame's joystick and axes.
    CheckJoystick(input);
    CheckAxes(input);
    CheckKeys(input);
}

void InputManager::CheckJoystick(engine::InputState& input) {
    // Cleared up front, so each early return below leaves the joystick centred.
    joystickInput = {0, 0};
    if (input.TouchCount() == 0) return;
    if (lastJoystickTouchFingerId == -1) {
        // The frame of adoption only records where the finger went down.
        touch = input.GetTouch(0);
        lastJoystickTouchFingerId = touch.fingerId;
        touchStartPosition = touch.position;
        return;
    }
    // The adopted finger is searched by id because its index can change when other fingers come or
    // go.
    const engine::Touch* found = nullptr;
    for (const auto& t : input.Touches())
        if (t.fingerId == lastJoystickTouchFingerId) found = &t;
    // A finger that vanished without an end (focus lost, platform reset) is released too, so the
    // joystick never sticks to a stale touch.
    if (!found || found->phase == engine::TouchPhase::Ended || found->phase == engine::TouchPhase::Canceled) {
        lastJoystickTouchFingerId = -1;
        return;
    }
    touch = *found;
    const glm::vec2 screen = ScreenSize();
    glm::vec2 d = (touch.position - touchStartPosition) / screen;
    // On a 1000 x 2000 screen, 300 pixels to the right is 0.3 of the width; times 0.5 it becomes
    // 0.15 screen heights, the same as 300 / 2000. Without this, equal finger travel would deflect
    // differently along each axis.
    d.x *= screen.x / screen.y; // both components in screen heights
    // Only longer vectors are normalised, which keeps the direction and avoids normalising a zero
    // vector.
    if (glm::length(d) > MaxJoystickDeflection) d = glm::normalize(d) * MaxJoystickDeflection;
    joystickInput = d;
}

void InputManager::CheckAxes(engine::InputState& input) {
    // Copied before the early return, so GetAxesDelta gives zero once nothing touches or the
    // finger rests.
    previousAxesInput = currentAxesInput;
    if (input.TouchCount() == 0) return;
    const engine::Touch& first = input.GetTouch(0);
    // When another finger becomes first, both values jump to it together; otherwise the distance
    // between the two fingers would count as movement.
    if (first.fingerId != lastAxesTouchFingerId) {
        lastAxesTouchFingerId = first.fingerId;
        currentAxesInput = previousAxesInput = GetScreenTouchPosition();
    }
    if (first.phase == engine::TouchPhase::Moved)
        currentAxesInput = GetScreenTouchPosition();
    else if (first.phase == engine::TouchPhase::Began)
        currentAxesInput = previousAxesInput = GetScreenTouchPosition();
}

void InputManager::CheckKeys(engine::InputState& input) {
    // Collect first, call after: subscribers may subscribe and unsubscribe in their callbacks.
    collected.clear();
    // Map order sets the call order: KeyDown subscribers first, then KeyHold, then KeyUp, and by
    // key code within each type.
    for (auto& [type, keys] : inputSubscribers) {
        for (auto& [code, callbacks] : keys) {
            const bool happened = type == KeyEventType::KeyDown   ? input.GetKeyDown(code)
                                  : type == KeyEventType::KeyHold ? input.GetKey(code)
                                                                  : input.GetKeyUp(code);
            if (happened) collected.push_back(callbacks);
        }
    }
    for (const auto& callbacks : collected) callbacks.Invoke();
    collected.clear();
}

} // namespace Corvel::Scripts::Systems::InputSystem
