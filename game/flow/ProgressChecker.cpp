/*
 * Turns the target's z position into its share of the way from start to finish and announces it on
 * each update.
 */
#include "game/flow/ProgressChecker.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace Kestrun::Scripts::Systems::Gameplay {

ProgressChecker::ProgressChecker(float start_, float finish_, engine::SceneObject* target_)
    : start(start_), finish(finish_), target(target_) {}

void ProgressChecker::Update() {
    if (engine::SceneObject* t = target.Get()) {
        const float z = t->GetTransform().Position().z;
        // From 10 to 110, a z of 60 gives 0.5 and 130 is held at 1.
        progress = start == finish ? 0.0f : std::clamp((z - start) / (finish - start), 0.0f, 1.0f);
    }
    OnProgressUpdate.Invoke(progress);
}

} // namespace Kestrun::Scripts::Systems::Gameplay
