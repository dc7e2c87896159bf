#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Animator;
}

namespace Kestrun::Scripts::Systems::LevelGeneration {

/// The reward chest on the finish tile.
class Chest : public engine::Component {
public:
    static const int IsOpen;

    engine::Animator* anim = nullptr;
    engine::Event<> onPrepareToOpen;
    engine::Event<> onOpen;

    void Open();
    /// Hooks for the opening animation.
    void OnPrepareToOpen() { onPrepareToOpen.Invoke(); }
    void OnOpened() { onOpen.Invoke(); }
};

} // namespace Kestrun::Scripts::Systems::LevelGeneration
