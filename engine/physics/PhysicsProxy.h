#pragma once
#include <cstdint>

#include "engine/physics/WorldShape.h"

namespace engine {

/// Solid shapes closer than this count as touching, so a body resting under gravity keeps one
/// continuous contact instead of flickering between enter and exit.
constexpr float PhysicsContactMargin = 0.01f;

class Collider;
class RigidBody;
class SceneObject;

/// One 3D collider as a step sees it: its shape where it stands now (bounds widened by the
/// contact margin) and what decides which pairs it may form.
struct PhysicsProxy {
    WorldShape shape;
    Collider* collider = nullptr;
    RigidBody* body = nullptr;
    const SceneObject* object = nullptr;
    std::uint32_t id = 0;
    bool trigger = false;
    bool dynamic = false;
};

/// Two proxies whose bounds overlap and that may touch: slots into the step's proxies, `a` the
/// collider with the lower id.
struct PairCandidate {
    std::uint64_t key;
    std::uint32_t a;
    std::uint32_t b;
    bool trigger;
};

} // namespace engine
