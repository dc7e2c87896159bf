#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Corvel::Scripts::Systems::PoolingSystem {

/// The idle clones of one template and the holder object they wait under. A small value record:
/// copies share the same stack and holder.
class Pool {
public:
    /// Last in, first out: the back is the most recently stored clone.
    using Stack = std::vector<engine::Ref<engine::Component>>;

    /// Creates the holder object named `originalObjectName` under `poolsParent` and an empty stack.
    Pool(engine::Transform* poolsParent, const std::string& originalObjectName);

    Stack& Objects() const { return *objects; }
    /// The holder's placement node; nullptr once the holder has been destroyed.
    engine::Transform* PoolParent() const;

private:
    std::shared_ptr<Stack> objects;
    engine::Ref<engine::SceneObject> holder;
};

} // namespace Corvel::Scripts::Systems::PoolingSystem
