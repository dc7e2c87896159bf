/*
 * Passes a style's end-of-animation report to the static fade service, which then accepts the next
 * fade.
 */
#include "framework/services/FadeBase.h"

#include "framework/services/FadeGameManager.h"

namespace Corvel::Scripts::Systems::FadeGameSystem {

void FadeBase::FadeInDone() { FadeGameManager::FadeInDone(); }

void FadeBase::FadeOutDone() { FadeGameManager::FadeOutDone(); }

} // namespace Corvel::Scripts::Systems::FadeGameSystem
