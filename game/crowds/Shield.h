#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/PreparedInstance.h"

namespace engine {
class Template;
}

namespace Kestrun::Scripts::Systems::Crowds {

/// The giant's shield; breaks into pieces when the giant dies.
class Shield : public engine::Component {
public:
    const engine::Template* shatteredTemplate = nullptr;

    /// Spawns the broken shield in its place and hides the whole one.
    void Brake();
    /// Removes the broken shield if it still exists.
    void ResetData();
    /// Builds the broken shield ahead, inactive, so breaking builds nothing.
    void Prepare();
    void DiscardPrepared();
    engine::SceneObject* Broken() const { return broken.Get(); }

private:
    engine::Ref<engine::SceneObject> broken;
    engine::PreparedInstance prepared;
};

} // namespace Kestrun::Scripts::Systems::Crowds
