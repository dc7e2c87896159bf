/*
 * Copies the main camera's forward direction onto its own object each frame.
 */
#include "game/presentation/AlignmentView.h"

#include "engine/render/Camera.h"

namespace Kestrun::Scripts::UI {

void AlignmentView::OnCreated() {
    if (auto* main = engine::Camera::Main()) camera = &main->Owner();
}

void AlignmentView::OnFrame() {
    // There may be no main camera yet at creation, so the search is repeated while none is held.
    if (!camera) OnCreated();
    if (auto* c = camera.Get()) GetTransform().SetForward(c->GetTransform().Forward());
}

} // namespace Kestrun::Scripts::UI
