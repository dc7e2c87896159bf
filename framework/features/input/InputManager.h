#pragma once
#include <functional>
#include <map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/platform/InputState.h"
#include "framework/core/InvokeOnAppLaunch.h"
#include "framework/features/input/KeyEventType.h"

namespace Corvel::Scripts::Systems::InputSystem {

class InputManagerBehaviour;

/// Polled input: every frame it reads touches and keys, keeps a virtual joystick, the first
/// touch's movement and centred axes, and calls the subscribers of key events.
class InputManager {
public:
    static Core::LaunchInitialiser LaunchInitialiser() { return {"InputManager", &Initialize, {}}; }

    /// The joystick's deflection never exceeds this length (in screen heights).
    static constexpr float MaxJoystickDeflection = 0.2f;

    /// Calls `subscriberAction` on every `type` event of `keyCode`; the same key removes it again.
    static void Subscribe(KeyEventType type, engine::KeyCode keyCode, engine::HandlerKey key,
                          std::function<void()> subscriberAction);
    template <class C>
    static void Subscribe(KeyEventType type, engine::KeyCode keyCode, C* obj, void (C::*member)()) {
        if (!obj || !member) return;
        Subscribe(type, keyCode, engine::HandlerKey::Of(obj, member), [obj, member] { (obj->*member)(); });
    }
    /// Removes the last subscription with this key.
    static void Unsubscribe(KeyEventType type, engine::KeyCode keyCode, const engine::HandlerKey& key);
    template <class C>
    static void Unsubscribe(KeyEventType type, engine::KeyCode keyCode, C* obj, void (C::*member)()) {
        if (!obj || !member) return;
        Unsubscribe(type, keyCode, engine::HandlerKey::Of(obj, member));
    }
    /// Calls the subscribers of this key and type at once, as if the key event had happened.
    static void SimulateKeyPress(KeyEventType type, engine::KeyCode keyCode);

    /// At least one finger touches the screen.
    static bool IsTouching();
    static glm::vec2 GetJoystickInput() { return joystickInput; }
    /// The first touch's movement this frame, in percent of the screen.
    static glm::vec2 GetAxesDelta() { return currentAxesInput - previousAxesInput; }
    /// The first touch mapped to -1 (left) .. +1 (right); 0 when nothing touches.
    static float GetCenteredHorizontalAxisValue();
    /// The first touch mapped to -1 (bottom) .. +1 (top); 0 when nothing touches.
    static float GetCenteredVerticalAxisValue();
    /// The first touch in percent of the screen width and height; (0, 0) when nothing touches.
    static glm::vec2 GetScreenTouchPosition();

    /// Number of key codes subscribed for a type (for tools and tests).
    static std::size_t SubscribedKeyCount(KeyEventType type);

private:
    static void Initialize();
    static void Reset();
    static void ResetFields();
    static void CheckInput();
    static void CheckJoystick(engine::InputState& input);
    static void CheckAxes(engine::InputState& input);
    static void CheckKeys(engine::InputState& input);

    using Subscribers = std::map<engine::KeyCode, engine::Event<>>;
    static inline std::map<KeyEventType, Subscribers> inputSubscribers;
    static inline glm::vec2 currentAxesInput{0, 0};
    static inline glm::vec2 previousAxesInput{0, 0};
    static inline glm::vec2 joystickInput{0, 0};
    static inline int lastJoystickTouchFingerId = -1;
    static inline int lastAxesTouchFingerId = -1;
    static inline glm::vec2 touchStartPosition{0, 0};
    static inline engine::Touch touch;
    static inline engine::Ref<InputManagerBehaviour> behaviour;
    static inline engine::HandlerKey sceneUnloadedKey;
    static inline std::vector<engine::Event<>> collected;
};

} // namespace Corvel::Scripts::Systems::InputSystem
