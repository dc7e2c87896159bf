/*
 * Launches each broken piece in a random, biased direction as soon as the object is enabled, then
 * schedules the object's removal.
 */
#include "game/crowds/Shattered.h"

#include <glm/geometric.hpp>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"

namespace Kestrun::Scripts::Systems::Crowds {

void Shattered::OnEnabled() {
    for (engine::RigidBody* piece : brokenPieces) {
        if (!piece) continue;
        glm::vec3 dir = engine::Random::OnUnitSphere() + directionWeights;
        const float len = glm::length(dir);
        // The sum can be zero, for example (0, -1, 0) plus the default weights (0, 1, 0); the
        // check avoids dividing by that length.
        dir = len > 0 ? dir / len : glm::vec3(0.0f);
        piece->SetVelocity(dir * engine::Random::Range(forceRage.x, forceRage.y));
        piece->SetAngularVelocity({engine::Random::Range(forceRage.x, forceRage.y),
                                   engine::Random::Range(forceRage.x, forceRage.y),
                                   engine::Random::Range(forceRage.x, forceRage.y)});
    }
    engine::SceneObject::Destroy(&Owner(), lifeTime);
}

} // namespace Kestrun::Scripts::Systems::Crowds
