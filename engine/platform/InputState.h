#pragma once
#include <cstdint>
#include <set>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/InputEvent.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen: position in pixels, x to the right and y upwards.
struct Touch {
    int fingerId = -1;
    glm::vec2 position{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

/// Keys and touches as seen by this frame. The frame loop hands it the frame's input events
/// (from the engine's InputQueue): a key that went down or up, and a touch that began, moved,
/// ended or was cancelled, show so for exactly that frame. Every pointer but the mouse is a
/// finger. The state catches up on the frames it was not asked about, so reading it never
/// changes what it says.
class InputState {
public:
    /// The process's input (reset with the statics).
    static InputState& Current();

    // This frame's view.
    bool GetKeyDown(KeyCode key);
    bool GetKey(KeyCode key);
    bool GetKeyUp(KeyCode key);
    int TouchCount();
    /// Touches in the order their fingers went down.
    const std::vector<Touch>& Touches();
    /// Touch `index` (0 ≤ index < TouchCount()).
    const Touch& GetTouch(int index);

    /// Screen size in pixels (never zero).
    glm::ivec2 ScreenSize() const { return screen_; }
    void SetScreenSize(glm::ivec2 size);

    /// This frame's events, in the order they happened (the frame loop calls this).
    void Deliver(const std::vector<InputEvent>& events);

    /// Moves to the current engine frame if that has not happened yet (the queries do this).
    void Refresh();

private:
    /// One frame later: last frame's one-frame facts expire.
    void Age();
    void Apply(const InputEvent& e);
    Touch* FindTouch(int fingerId);

    std::set<KeyCode> held_, down_, up_;
    std::vector<Touch> touches_;
    glm::ivec2 screen_{1080, 1920};
    long long frame_ = -1;
    const void* engine_ = nullptr;
};

} // namespace engine
