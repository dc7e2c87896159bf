/*
 * Swaps the whole shield for its broken pieces, using an instance prepared ahead, and clears those
 * pieces on reset.
 */
#include "game/crowds/Shield.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"

namespace Kestrun::Scripts::Systems::Crowds {

void Shield::Brake() {
    engine::Transform& t = GetTransform();
    if (shatteredTemplate) {
        engine::SceneObject* pieces = prepared.Take(shatteredTemplate, t.Position(), t.Rotation());
        if (pieces) {
            pieces->GetTransform().SetLocalScale(t.LossyScale());
            broken = pieces;
        }
    }
    // Hides the whole shield even when no template is set or no pieces came back.
    Owner().SetActive(false);
}

void Shield::Prepare() {
    if (shatteredTemplate) prepared.Prepare(shatteredTemplate);
}

void Shield::DiscardPrepared() { prepared.Discard(); }

void Shield::ResetData() {
    // Pieces that are already gone give null here and are skipped.
    if (auto* b = broken.Get()) engine::SceneObject::Destroy(b);
}

} // namespace Kestrun::Scripts::Systems::Crowds
