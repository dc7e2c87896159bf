#pragma once
#include "engine/core/Component.h"

namespace Kestrun::Content {

/// Plays the chest's opening when its "IsOpen" parameter turns on, calling the chest's hooks at
/// the start and the end of the opening.
class ChestOpener : public engine::Component {
public:
    engine::Transform* lid = nullptr;
    engine::Component* burst = nullptr;

protected:
    void OnFrame() override;

private:
    float opened = -1;
};

} // namespace Kestrun::Content
