/*
 * Builds a pool's shared stack and scene holder; copies of the record refer to the same pair, and
 * the holder is looked up afresh on each call.
 */
#include "framework/core/Pool.h"

#include "engine/core/SceneObject.h"

namespace Corvel::Scripts::Systems::PoolingSystem {

Pool::Pool(engine::Transform* poolsParent, const std::string& originalObjectName)
    : objects(std::make_shared<Stack>()), holder(engine::SceneObject::Create(originalObjectName, poolsParent)) {}

engine::Transform* Pool::PoolParent() const {
    engine::SceneObject* h = holder.Get();
    return h ? &h->GetTransform() : nullptr;
}

} // namespace Corvel::Scripts::Systems::PoolingSystem
