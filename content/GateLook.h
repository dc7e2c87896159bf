#pragma once
#include "engine/core/Component.h"

namespace engine {
class MeshRenderer;
}
namespace Kestrun::Scripts::Systems::LevelGeneration {
class WallHolder;
class Wall;
} // namespace Kestrun::Scripts::Systems::LevelGeneration

namespace Kestrun::Content {

/// Colours a gate's panel by what it does: one colour for additions, another for multipliers.
class GateLook : public engine::Component {
public:
    Scripts::Systems::LevelGeneration::WallHolder* gate = nullptr;
    engine::MeshRenderer* panel = nullptr;

protected:
    void OnLateFrame() override;

private:
    const Scripts::Systems::LevelGeneration::Wall* shown = nullptr;
};

} // namespace Kestrun::Content
