#pragma once
#include "engine/core/Event.h"
#include "framework/core/InvokeOnAppLaunch.h"
#include "framework/services/FadeType.h"

namespace engine {
class Template;
}

namespace Corvel::Scripts::Systems::FadeGameSystem {

class FadeGameManagerBehaviour;

/// The full-screen fade: covers (fade in) or uncovers (fade out) the screen with an overlay whose
/// style the caller picks by passing a style template. One fade runs at a time; each finished one
/// is announced. The overlay's canvas survives scene changes, so fade in, scene change and fade
/// out make one transition.
class FadeGameManager {
public:
    static Core::LaunchInitialiser LaunchInitialiser() { return {"FadeGameManager", &Initialize, {{"PubSubManager"}}}; }

    /// The template of the overlay canvas.
    static constexpr const char* CanvasTemplatePath = "Game Fade System/Game Fade UI";

    /// Starts a fade with a style template and returns at once; ignored while another fade runs.
    /// OnFadeComplete announces the end.
    static void StartGameFade(FadeType fadeType, const engine::Template* fadeTemplate);
    /// Called by the style when its animation has ended.
    static void FadeInDone();
    static void FadeOutDone();

    /// Raised with the fade's type when it has finished; starts holding a do-nothing handler.
    static engine::Event<FadeType>& OnFadeComplete();
    /// True while no fade runs (false before the launch set-up).
    static bool CanStartFade();
    /// The overlay canvas component, or nullptr before the launch set-up.
    static FadeGameManagerBehaviour* Behaviour();

private:
    static void Initialize();
};

} // namespace Corvel::Scripts::Systems::FadeGameSystem
