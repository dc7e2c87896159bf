#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Kestrun::Scripts::UI {

/// Keeps a label turned the way the main camera looks, so its face shows on screen.
class AlignmentView : public engine::Component {
public:
    engine::Ref<engine::SceneObject> camera;

protected:
    void OnCreated() override;
    void OnFrame() override;
};

} // namespace Kestrun::Scripts::UI
