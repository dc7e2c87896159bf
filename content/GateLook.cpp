/*
 * Recolours a gate's panel late in the frame, once its holder reports a different wall from the
 * one last seen.
 */
#include "content/GateLook.h"

#include "content/Palette.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/MultiplyWall.h"
#include "game/level/WallHolder.h"

namespace Kestrun::Content {
using namespace Scripts::Systems::LevelGeneration;

void GateLook::OnLateFrame() {
    if (!gate || !panel || gate->GetWall() == shown) return;
    // `shown` starts null, so a gate without a wall keeps its panel's initial colour.
    shown = gate->GetWall();
    static const int BaseColor = engine::PropertyToId("_BaseColor");
    const bool multiplies = dynamic_cast<const MultiplyWall*>(shown) != nullptr;
    panel->SetColor(BaseColor, multiplies ? Palette::Multiply : Palette::Addition);
}

} // namespace Kestrun::Content
