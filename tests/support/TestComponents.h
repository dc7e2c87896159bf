#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace testsupport {

/// A shared, ordered record of what happened ("root:created", "child:frame", ...).
using HookLog = std::vector<std::string>;

/// Lifecycle hooks a Recorder writes to its log.
enum Hooks : unsigned {
    kCreated = 1u << 0,
    kEnabled = 1u << 1,
    kDisabled = 1u << 2,
    kStart = 1u << 3,
    kPhysics = 1u << 4,
    kFrame = 1u << 5,
    kLate = 1u << 6,
    kDestroyed = 1u << 7,
    kPause = 1u << 8,
    kFocus = 1u << 9,
    kLifecycle = kCreated | kEnabled | kDisabled | kStart | kDestroyed,
    kEveryFrame = kPhysics | kFrame | kLate,
    kAll = 0xffffffffu,
};

/// A component that logs its hooks as "label:hook" and then calls `onHook(hookName)`, so a test
/// can act from inside any hook.
class Recorder : public engine::Component {
public:
    Recorder(std::string label, HookLog* log, unsigned hooks = kAll)
        : label_(std::move(label)), log_(log), hooks_(hooks) {}

    std::function<void(const std::string& hook)> onHook;
    const std::string& Label() const { return label_; }

protected:
    void OnCreated() override { Hit(kCreated, "created"); }
    void OnEnabled() override { Hit(kEnabled, "enabled"); }
    void OnDisabled() override { Hit(kDisabled, "disabled"); }
    void OnSceneStart() override { Hit(kStart, "start"); }
    void OnPhysicsStep() override { Hit(kPhysics, "physics"); }
    void OnFrame() override { Hit(kFrame, "frame"); }
    void OnLateFrame() override { Hit(kLate, "late"); }
    void OnApplicationPause(bool paused) override { Hit(kPause, paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { Hit(kFocus, focused ? "focus" : "blur"); }
    void OnDestroyed() override { Hit(kDestroyed, "destroyed"); }

private:
    void Hit(unsigned bit, const char* hook) {
        if ((hooks_ & bit) && log_) log_->push_back(label_ + ":" + hook);
        // A copy, so the callback may replace or clear itself.
        if (onHook) {
            auto callback = onHook;
            callback(hook);
        }
    }
    std::string label_;
    HookLog* log_;
    unsigned hooks_;
};

/// A component with nothing of its own, to own routines.
class Host : public engine::Component {};

} // namespace testsupport
