#pragma once
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/InputEvent.h"

namespace engine {

class SceneObject;

/// Routes pointers (the mouse and each finger) to UI elements. The frame loop hands it each
/// frame's input events from the engine's InputQueue. Each pointer gets at most one drag a frame,
/// carrying the whole of that frame's movement, so steering does not depend on how finely the
/// platform splits the motion.
class EventSystem {
public:
    /// Delivers this frame's pointer events (the engine calls this first thing each frame).
    static void Deliver(const std::vector<InputEvent>& events);
    /// The top-most raycast target under a screen point, or nullptr.
    static SceneObject* Raycast(glm::vec2 screenPixels);
    /// Whether a pointer is currently down.
    static bool IsPressed(int pointerId);
    static void Reset();
};

} // namespace engine
