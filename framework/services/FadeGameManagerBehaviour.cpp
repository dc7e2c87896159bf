/*
 * Manages the style object under the overlay canvas: each start spawns a copy of the template,
 * swaps it in for the previous one and hands it the signal. The style stays until the next swap or
 * until the canvas is switched off.
 */
#include "framework/services/FadeGameManagerBehaviour.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"

namespace Corvel::Scripts::Systems::FadeGameSystem {

bool FadeGameManagerBehaviour::StartFadeIn(CompletionSignal ts, const engine::Template* fadeTemplate) {
    if (!SpawnFadeObject(fadeTemplate)) return false;
    fadeBase->StartFadeIn(ts);
    return true;
}

bool FadeGameManagerBehaviour::StartFadeOut(CompletionSignal ts, const engine::Template* fadeTemplate) {
    if (!SpawnFadeObject(fadeTemplate)) return false;
    // A style that finishes at once has the canvas switched off and fadeBase cleared during this
    // call, so use neither after it.
    fadeBase->StartFadeOut(ts);
    return true;
}

bool FadeGameManagerBehaviour::SpawnFadeObject(const engine::Template* fadeTemplate) {
    if (!fadeTemplate) return false;
    engine::SceneObject* copy = fadeTemplate->Instantiate(&GetTransform());
    FadeBase* style = copy ? copy->GetComponent<FadeBase>() : nullptr;
    if (!style) {
        engine::Log::Error("Fade style template " + fadeTemplate->Name() + " has no fade style component");
        if (copy) engine::SceneObject::Destroy(copy);
        return false;
    }
    // The old style goes only once the copy has proved to carry a FadeBase, so a bad template
    // leaves a covered screen covered.
    DeleteLastFadeObject();
    fadeObject = copy;
    fadeBase = style;
    return true;
}

void FadeGameManagerBehaviour::DeleteLastFadeObject() {
    if (engine::SceneObject* o = fadeObject.Get()) engine::SceneObject::Destroy(o);
    fadeObject.Reset();
    fadeBase.Reset();
}

void FadeGameManagerBehaviour::EnableCanvas() { Owner().SetActive(true); }

void FadeGameManagerBehaviour::DisableCanvas() {
    Owner().SetActive(false);
    DeleteLastFadeObject();
}

} // namespace Corvel::Scripts::Systems::FadeGameSystem
