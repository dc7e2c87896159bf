/*
 * Keeps the count label at the crowd's centre plus `offset`, starting over its parent until the
 * first frame.
 */
#include "game/presentation/UICrowdCountDisplay.h"

#include "game/crowds/CrowdBase.h"

namespace Kestrun::Scripts::UI {

void UICrowdCountDisplay::OnEnabled() {
    UIDisplayPower::OnEnabled();
    engine::Transform& t = GetTransform();
    const glm::vec3 parent = t.Parent() ? t.Parent()->Position() : glm::vec3(0.0f);
    t.SetPosition(parent + offset);
}

void UICrowdCountDisplay::OnFrame() {
    if (!crowd) return;
    engine::Transform& t = GetTransform();
    const glm::vec3 center = crowd->CrowdCenter();
    // The centre is a world position, so it is converted into the parent's space before becoming a
    // local one.
    t.SetLocalPosition((t.Parent() ? t.Parent()->InverseTransformPoint(center) : center) + offset);
}

} // namespace Kestrun::Scripts::UI
