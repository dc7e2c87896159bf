/*
 * Runs fades one at a time through a gate, canStartFade, which Initialize opens once the overlay
 * canvas exists. StartGameFade closes the gate, switches the canvas on and has the canvas
 * component spawn and start the style. The style reports back through FadeInDone or FadeOutDone,
 * which reopen the gate and announce the result. A finished fade in leaves the canvas on, so the
 * screen stays covered for the fade out.
 */
#include "framework/services/FadeGameManager.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/StaticState.h"
#include "engine/core/Template.h"
#include "framework/core/CorvelCore.h"
#include "framework/services/FadeGameManagerBehaviour.h"

namespace Corvel::Scripts::Systems::FadeGameSystem {
namespace {
struct State {
    engine::Event<FadeType> onFadeComplete;
    bool canStartFade = false;
    engine::Ref<FadeGameManagerBehaviour> behaviour;
    State() {
        onFadeComplete.Add([](FadeType) {});
    }
};

State& S() { return engine::StaticState<State>::Get(); }
} // namespace

engine::Event<FadeType>& FadeGameManager::OnFadeComplete() { return S().onFadeComplete; }

bool FadeGameManager::CanStartFade() { return S().canStartFade; }

FadeGameManagerBehaviour* FadeGameManager::Behaviour() { return S().behaviour.Get(); }

void FadeGameManager::Initialize() {
    State& s = S();
    const engine::Template* canvas = engine::Template::Find(CanvasTemplatePath);
    // Returning early leaves the gate closed, so later requests are ignored instead of running
    // without a canvas.
    if (!canvas) {
        engine::Log::Error(std::string("Fade canvas template not found: ") + CanvasTemplatePath);
        return;
    }
    s.behaviour = Core::CorvelCore::InitializeManagerBehaviour<FadeGameManagerBehaviour>(*canvas);
    if (!s.behaviour) {
        engine::Log::Error(std::string("Fade canvas template has no FadeGameManagerBehaviour: ") + CanvasTemplatePath);
        return;
    }
    s.behaviour->DisableCanvas();
    s.canStartFade = true;
}

void FadeGameManager::StartGameFade(FadeType fadeType, const engine::Template* fadeTemplate) {
    State& s = S();
    if (!s.canStartFade) return;
    FadeGameManagerBehaviour* behaviour = s.behaviour.Get();
    if (!behaviour) return;
    if (!fadeTemplate) {
        engine::Log::Error("A fade was requested without a style template");
        return;
    }
    // Must close before the style starts: a style that cannot animate finishes inside the call
    // below and reopens the gate, and closing it afterwards would block later fades.
    s.canStartFade = false;
    // True when an earlier fade in still covers the screen; a failed request must then leave the
    // canvas on.
    const bool wasCovered = behaviour->Owner().ActiveSelf();
    behaviour->EnableCanvas();
    CompletionSignal signal;
    const bool started = fadeType == FadeType::FadeIn ? behaviour->StartFadeIn(signal, fadeTemplate)
                                                      : behaviour->StartFadeOut(signal, fadeTemplate);
    if (started) return;
    // The style could not be made: the request is skipped and the service stays usable.
    s.canStartFade = true;
    if (!wasCovered) behaviour->DisableCanvas();
}

void FadeGameManager::FadeInDone() {
    State& s = S();
    // Reopened before the listeners run, so one of them can start the fade out directly.
    s.canStartFade = true;
    s.onFadeComplete.Invoke(FadeType::FadeIn);
}

void FadeGameManager::FadeOutDone() {
    State& s = S();
    s.canStartFade = true;
    // The canvas goes off before the announcement, so a fade started by a listener survives it.
    if (FadeGameManagerBehaviour* behaviour = s.behaviour.Get()) behaviour->DisableCanvas();
    s.onFadeComplete.Invoke(FadeType::FadeOut);
}

} // namespace Corvel::Scripts::Systems::FadeGameSystem
