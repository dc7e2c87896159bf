#include "engine/physics/PhysicsWorld.h"

namespace engine {
void PhysicsWorld::Step(float) {}
void PhysicsWorld::Clear() {}
} // namespace engine
