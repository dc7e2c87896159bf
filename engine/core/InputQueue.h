#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/InputEvent.h"

namespace engine {

/// The one way input reaches the program. The window, the bot, tests and replays push events
/// here between frames; the frame loop takes them all at one fixed point at the start of the next
/// frame, so a level can be recorded and played back event for event.
class InputQueue {
public:
    /// Both lists (they swap every frame) have room for a frame's input from the start.
    InputQueue() {
        pending_.reserve(kRoom);
        taken_.reserve(kRoom);
    }

    void Push(const InputEvent& event) { pending_.push_back(event); }

    void PointerDown(int pointerId, glm::vec2 position) { Push({InputEvent::Type::PointerDown, pointerId, position}); }
    void PointerMove(int pointerId, glm::vec2 position) { Push({InputEvent::Type::PointerMove, pointerId, position}); }
    void PointerUp(int pointerId, glm::vec2 position) { Push({InputEvent::Type::PointerUp, pointerId, position}); }
    void PointerCancel(int pointerId) { Push({InputEvent::Type::PointerCancel, pointerId, {}}); }
    void KeyDown(KeyCode key) { Push({InputEvent::Type::KeyDown, key, {}}); }
    void KeyUp(KeyCode key) { Push({InputEvent::Type::KeyUp, key, {}}); }
    void Pause(bool paused) { Push({InputEvent::Type::Pause, paused ? 1 : 0, {}}); }
    void Focus(bool focused) { Push({InputEvent::Type::Focus, focused ? 1 : 0, {}}); }

    bool Empty() const { return pending_.empty(); }
    /// The events pushed since the last call, oldest first (the frame loop takes them).
    const std::vector<InputEvent>& Take();

    /// Raised for every event as the frame loop takes it, with the number of that frame.
    Event<long long, const InputEvent&> OnTaken;

private:
    static constexpr std::size_t kRoom = 64;
    std::vector<InputEvent> pending_;
    std::vector<InputEvent> taken_;
};

} // namespace engine
