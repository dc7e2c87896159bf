#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/level/Wall.h"

namespace engine {
class WorldText;
}
namespace Kestrun::Scripts::Systems::Crowds {
class Crowd;
}

namespace Kestrun::Scripts::Systems::LevelGeneration {

/// One gate: a crowd passing through it gains the gate's addition, once.
class WallHolder : public engine::Component {
public:
    engine::WorldText* text = nullptr;
    /// Raised when a crowd passes this gate (filled in the tile template).
    engine::Event<> onActivated;

    void Initialize(std::shared_ptr<const Wall> wall);
    /// Clears the gate without hiding it (a hook for the tile template's event lists).
    void Deactivate() { isActive = false; }
    void Activate(Crowds::Crowd& crowd);

    bool IsActive() const { return isActive; }
    const Wall* GetWall() const { return wall.get(); }

protected:
    void OnTriggerEnter(const engine::TriggerContact& contact) override;

private:
    bool isActive = false;
    std::shared_ptr<const Wall> wall;
};

} // namespace Kestrun::Scripts::Systems::LevelGeneration
