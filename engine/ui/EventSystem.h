#pragma once
#include <glm/vec2.hpp>

namespace engine {

class SceneObject;

/// Routes pointers to UI elements. Platform input (mouse as one finger, touches as fingers,
/// test and bot input) is queued here and delivered at the start of the next frame, so every
/// input that changes the game passes this one point.
class EventSystem {
public:
    static void Press(int pointerId, glm::vec2 screenPixels);
    static void Move(int pointerId, glm::vec2 screenPixels);
    static void Release(int pointerId, glm::vec2 screenPixels);
    /// Delivers the queued events (the engine calls this first thing each frame).
    static void ProcessQueued();
    /// The top-most raycast target under a screen point, or nullptr.
    static SceneObject* Raycast(glm::vec2 screenPixels);
    /// Whether a pointer is currently down.
    static bool IsPressed(int pointerId);
    static void Reset();
};

} // namespace engine
