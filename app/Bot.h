#pragma once
#include <string>

#include <glm/vec2.hpp>

namespace engine {
class RectTransform;
}

namespace kestrun_app {

/// Plays the game through the drag surface only, as a player would: it presses to start and
/// drags sideways to steer. `Best` reads the gate labels ahead and where the gates stand and
/// takes the larger addition; `Left` and `Right` always take that side; `Idle` never steers.
class Bot {
public:
    enum class Mode { Best, Left, Right, Idle };
    static bool ParseMode(const std::string& text, Mode& out);

    explicit Bot(Mode mode) : mode_(mode) {}

    /// A press on the drag surface (starts a level from the menu).
    void Tap();
    /// One frame of steering while a level runs.
    void Steer();
    /// Lifts the finger.
    void Release();
    /// A tap on a UI element (a button), where it is drawn.
    void TapOn(const engine::RectTransform& element);

private:
    bool PickTarget(float& targetX) const;
    Mode mode_;
    bool pressed_ = false;
    glm::vec2 finger_{0.0f};
};

} // namespace kestrun_app
