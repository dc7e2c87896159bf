#pragma once

namespace engine {

/// Moves bodies and reports trigger contacts once per fixed step (placeholder until physics lands).
class PhysicsWorld {
public:
    void Step(float fixedDeltaTime);
    void Clear();
};

} // namespace engine
