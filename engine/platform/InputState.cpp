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

void InputState::SetScreenSize(glm::ivec2 size) {
    if (size.x > 0 && size.y > 0) screen_ = size;
}

long long CurrentFrame() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->FrameCount() : 0;
}

void InputState::Queue(EventKind kind, int code, glm::vec2 position) {
    Refresh();
    queued_.push_back({kind, code, position, CurrentFrame()});
}

void InputState::FeedKeyDown(KeyCode key) { Queue(EventKind::KeyDown, key, {}); }
void InputState::FeedKeyUp(KeyCode key) { Queue(EventKind::KeyUp, key, {}); }
void InputState::FeedFingerDown(int id, glm::vec2 p) { Queue(EventKind::FingerDown, id, p); }
void InputState::FeedFingerMove(int id, glm::vec2 p) { Queue(EventKind::FingerMove, id, p); }
void InputState::FeedFingerUp(int id, glm::vec2 p) { Queue(EventKind::FingerUp, id, p); }
void InputState::FeedFingerCancel(int id) { Queue(EventKind::FingerCancel, id, {}); }

void InputState::Refresh() {
    Engine* engine = Engine::TryCurrent();
    const long long current = CurrentFrame();
    if (engine != engine_) {
        // Another engine: its frame numbers start afresh.
        engine_ = engine;
        frame_ = current - 1;
        for (auto& e : queued_) e.fedInFrame = std::min(e.fedInFrame, frame_);
    }
    while (frame_ < current) {
        const long long frame = ++frame_;
        Age();
        // Events fed before this frame began arrive in it, in the order fed.
        std::size_t applied = 0;
        while (applied < queued_.size() && queued_[applied].fedInFrame < frame) Apply(queued_[applied++]);
        queued_.erase(queued_.begin(), queued_.begin() + static_cast<std::ptrdiff_t>(applied));
        // Two quiet frames leave nothing more to expire: skip the rest up to the next event.
        const long long nextEventFrame = queued_.empty() ? current : std::min(queued_.front().fedInFrame + 1, current);
        if (nextEventFrame - frame_ > 2) {
            Age();
            Age();
            frame_ = nextEventFrame - 1;
        }
    }
}

void InputState::Age() {
    down_.clear();
    up_.clear();
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : touches_) t.phase = TouchPhase::Stationary;
}

Touch* InputState::FindTouch(int fingerId) {
    for (auto& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

void InputState::Apply(const Event& e) {
    switch (e.kind) {
    case EventKind::KeyDown:
        if (held_.insert(e.code).second) down_.insert(e.code);
        break;
    case EventKind::KeyUp:
        if (held_.erase(e.code)) up_.insert(e.code);
        break;
    case EventKind::FingerDown:
        if (Touch* t = FindTouch(e.code)) {
            // Lifted and put down again within one frame: a new touch.
            t->position = e.position;
            if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) t->phase = TouchPhase::Began;
        } else {
            touches_.push_back({e.code, e.position, TouchPhase::Began});
        }
        break;
    case EventKind::FingerMove:
        if (Touch* t = FindTouch(e.code)) {
            t->position = e.position;
            // A finger that touched down this frame still reports that it began.
            if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
        }
        break;
    case EventKind::FingerUp:
        if (Touch* t = FindTouch(e.code)) {
            t->position = e.position;
            t->phase = TouchPhase::Ended;
        }
        break;
    case EventKind::FingerCancel:
        if (Touch* t = FindTouch(e.code)) t->phase = TouchPhase::Canceled;
        break;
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

const std::vector<Touch>& InputState::Touches() {
    Refresh();
    return touches_;
}

const Touch& InputState::GetTouch(int index) {
    Refresh();
    return touches_.at(static_cast<std::size_t>(index));
}

} // namespace engine
