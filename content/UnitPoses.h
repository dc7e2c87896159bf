#pragma once
#include "engine/render/FigurePose.h"

/// The unit's animations, played by the renderer on the figure's tagged legs and arms.
namespace Kestrun::Content::UnitPoses {

/// Arms swing against the legs; the body bobs twice a stride.
extern const engine::FigurePose Run;
/// Arms thrust forward and pump, legs keep running.
extern const engine::FigurePose Attack;
/// Arms raised and waving, a little step.
extern const engine::FigurePose Dance;

} // namespace Kestrun::Content::UnitPoses
