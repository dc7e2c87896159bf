/*
 * Turns input events into key and touch state for the current frame. Deliver first brings the
 * state up to the engine's frame and then applies the events, and the key and touch queries
 * refresh the same way before they read. Moving on a frame clears the one-frame facts, so events
 * must be delivered in the frame that should see them.
 */
#include "engine/platform/InputState.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Statics.h"

namespace engine {
namespace {
InputState*& Instance() {
    static InputState* state = nullptr;
    return state;
}
// Clearing the pointer makes the next Current() build a fresh state and register this reset again.
void ResetInput() {
    delete Instance();
    Instance() = nullptr;
}
} // namespace

InputState& InputState::Current() {
    auto*& state = Instance();
    if (!state) {
        Statics::Register(&ResetInput);
        state = new InputState();
    }
    return *state;
}

// Both sides must be positive or the old size stays: 0 by 1920 changes nothing.
void InputState::SetScreenSize(glm::ivec2 size) {
    if (size.x > 0 && size.y > 0) screen_ = size;
}

// Without an engine the frame stays 0, so repeated queries expire nothing further.
long long CurrentFrame() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->FrameCount() : 0;
}

void InputState::Deliver(const std::vector<InputEvent>& events) {
    Refresh();
    for (const InputEvent& e : events) Apply(e);
}

void InputState::Refresh() {
    Engine* engine = Engine::TryCurrent();
    const long long current = CurrentFrame();
    if (engine != engine_) {
        // Another engine: its frame numbers start afresh.
        engine_ = engine;
        // One frame behind, so the loop below ages the state once and the old engine's one-frame
        // facts expire.
        frame_ = current - 1;
    }
    // Two quiet frames leave nothing more to expire.
    if (current - frame_ > 2) frame_ = current - 2;
    // After a jump from frame 10 to 100, frame_ is 98 here and Age runs twice.
    while (frame_ < current) {
        ++frame_;
        Age();
    }
}

void InputState::Age() {
    down_.clear();
    up_.clear();
    // Finished touches go before the rest become Stationary; in the other order the phase that
    // marks them would be lost.
    std::erase_if(touches_,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : touches_) t.phase = TouchPhase::Stationary;
}

Touch* InputState::FindTouch(int fingerId) {
    for (auto& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

void InputState::Apply(const InputEvent& e) {
    using Type = InputEvent::Type;
    // Key events use code as well, so the pointer test keeps a key with the same number from being
    // dropped.
    if (e.IsPointer() && e.code == InputEvent::MousePointer) return;
    switch (e.type) {
    case Type::KeyDown:
        // The insert succeeds only for a key not yet held, so repeated KeyDown events don't count
        // as new presses.
        if (held_.insert(e.code).second) down_.insert(e.code);
        break;
    case Type::KeyUp:
        // A key pressed and released within one frame is in both down_ and up_, so a quick tap
        // isn't lost.
        if (held_.erase(e.code)) up_.insert(e.code);
        break;
    case Type::PointerDown:
        if (Touch* t = FindTouch(e.code)) {
            // Lifted and put down again within one frame: a new touch.
            t->position = e.position;
            if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) t->phase = TouchPhase::Began;
        } else {
            touches_.push_back({e.code, e.position, TouchPhase::Began});
        }
        break;
    case Type::PointerMove:
        if (Touch* t = FindTouch(e.code)) {
            t->position = e.position;
            // A finger that touched down this frame still reports that it began.
            if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
        }
        break;
    case Type::PointerUp:
        if (Touch* t = FindTouch(e.code)) {
            t->position = e.position;
            t->phase = TouchPhase::Ended;
        }
        break;
    case Type::PointerCancel:
        if (Touch* t = FindTouch(e.code)) t->phase = TouchPhase::Canceled;
        break;
    default: break;
    }
}

bool InputState::GetKeyDown(KeyCode key) {
    Refresh();
    return down_.count(key) != 0;
}

bool InputState::GetKey(KeyCode key) {
    Refresh();
    return held_.count(key) != 0;
}

bool InputState::GetKeyUp(KeyCode key) {
    Refresh();
    return up_.count(key) != 0;
}

int InputState::TouchCount() {
    Refresh();
    return static_cast<int>(touches_.size());
}

// The reference shows the live list, which later events and frames change.
const std::vector<Touch>& InputState::Touches() {
    Refresh();
    return touches_;
}

const Touch& InputState::GetTouch(int index) {
    Refresh();
    // A bad index throws std::out_of_range; a negative one becomes a huge size_t and is caught
    // too.
    return touches_.at(static_cast<std::size_t>(index));
}

} // namespace engine
