/*
 * Joins the shake manager's target list when enabled and leaves it when disabled.
 */
#include "game/presentation/ScreenShakeBehaviour.h"

#include "game/presentation/ScreenShakeManager.h"

namespace Kestrun::Scripts::Systems::ScreenShake {

void ScreenShakeBehaviour::OnEnabled() { ScreenShakeManager::AddCamera(this); }
// The manager keeps a bare pointer, which must not outlive this component.
void ScreenShakeBehaviour::OnDisabled() { ScreenShakeManager::RemoveCamera(this); }

} // namespace Kestrun::Scripts::Systems::ScreenShake
