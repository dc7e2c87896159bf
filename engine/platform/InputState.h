#pragma once
#include <cstdint>
#include <set>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

/// The platform's key codes (SDL key codes).
using KeyCode = std::int32_t;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen: position in pixels, x to the right and y upwards.
struct Touch {
    int fingerId = -1;
    glm::vec2 position{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

/// Keys and touches as seen by this frame. Platform events (SDL in window mode, tests in headless
/// runs) are queued with the Feed calls and take effect at the next frame: a key that went down or
/// up, and a touch that began, moved, ended or was cancelled, show so for exactly one frame. The
/// state catches up on the frames it was not asked about, so reading it never changes what it says.
/// Every input reaches the program through here, so it can be recorded and replayed.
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

    // Platform events, applied at the next frame in the order fed.
    void FeedKeyDown(KeyCode key);
    void FeedKeyUp(KeyCode key);
    void FeedFingerDown(int fingerId, glm::vec2 position);
    void FeedFingerMove(int fingerId, glm::vec2 position);
    void FeedFingerUp(int fingerId, glm::vec2 position);
    void FeedFingerCancel(int fingerId);

    /// Moves to the current engine frame if that has not happened yet (the queries do this).
    void Refresh();

private:
    enum class EventKind { KeyDown, KeyUp, FingerDown, FingerMove, FingerUp, FingerCancel };
    struct Event {
        EventKind kind;
        int code;
        glm::vec2 position;
        long long fedInFrame;
    };
    void Queue(EventKind kind, int code, glm::vec2 position);
    /// One frame later: last frame's one-frame facts expire.
    void Age();
    void Apply(const Event& e);
    Touch* FindTouch(int fingerId);

    std::vector<Event> queued_;
    std::set<KeyCode> held_, down_, up_;
    std::vector<Touch> touches_;
    glm::ivec2 screen_{1080, 1920};
    long long frame_ = -1;
    const void* engine_ = nullptr;
};

} // namespace engine
