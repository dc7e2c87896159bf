#pragma once
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/services/CompletionSignal.h"
#include "framework/services/FadeBase.h"

namespace engine {
class Template;
}

namespace Corvel::Scripts::Systems::FadeGameSystem {

/// The overlay canvas of the fade service: holds the style object of the current or last fade.
class FadeGameManagerBehaviour : public engine::Component {
public:
    /// The canvas sort order of the overlay: above every other canvas.
    static constexpr int CanvasSortOrder = std::numeric_limits<int>::max();

    /// Replaces the style object with a copy of `fadeTemplate` and starts its fade; false (and
    /// nothing changed) when the copy carries no FadeBase.
    bool StartFadeIn(CompletionSignal ts, const engine::Template* fadeTemplate);
    bool StartFadeOut(CompletionSignal ts, const engine::Template* fadeTemplate);
    /// Copies the template as a child of the canvas and takes its style; false when it has none.
    bool SpawnFadeObject(const engine::Template* fadeTemplate);
    void DeleteLastFadeObject();
    void EnableCanvas();
    /// Switches the canvas off and drops the style object.
    void DisableCanvas();

    engine::SceneObject* FadeObject() const { return fadeObject.Get(); }
    FadeBase* Fade() const { return fadeBase.Get(); }

private:
    engine::Ref<engine::SceneObject> fadeObject;
    engine::Ref<FadeBase> fadeBase;
};

} // namespace Corvel::Scripts::Systems::FadeGameSystem
