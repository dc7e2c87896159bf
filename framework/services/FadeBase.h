#pragma once
#include "engine/core/Component.h"
#include "framework/services/CompletionSignal.h"

namespace Corvel::Scripts::Systems::FadeGameSystem {

/// A fade style: animates its overlay to cover or uncover the screen, then fires the signal and
/// reports to the fade service.
class FadeBase : public engine::Component {
public:
    /// Covers the screen; when done, fires `ts` with true and calls FadeInDone.
    virtual void StartFadeIn(CompletionSignal ts) = 0;
    /// Uncovers the screen; when done, fires `ts` with true and calls FadeOutDone.
    virtual void StartFadeOut(CompletionSignal ts) = 0;

    /// Forward to the fade service.
    void FadeInDone();
    void FadeOutDone();
};

} // namespace Corvel::Scripts::Systems::FadeGameSystem
