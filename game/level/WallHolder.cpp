/*
 * Takes one gate from setup to use: Initialize stores the wall, writes its label and shows the
 * gate, and a trigger contact with a crowd leads to Activate, which adds the units and hides the
 * gate until it is initialized again.
 */
#include "game/level/WallHolder.h"

#include "engine/physics/Collider.h"
#include "engine/physics/TriggerContact.h"
#include "engine/render/WorldText.h"
#include "framework/services/VibrationManager.h"
#include "game/crowds/Crowd.h"

namespace Kestrun::Scripts::Systems::LevelGeneration {
using Corvel::Scripts::Systems::VibrationSystem::VibrationManager;

void WallHolder::Initialize(std::shared_ptr<const Wall> record) {
    wall = std::move(record);
    if (text && wall) text->text = wall->GetDisplayString();
    isActive = true;
    Owner().SetActive(true);
}

void WallHolder::OnTriggerEnter(const engine::TriggerContact& contact) {
    if (!contact.other) return;
    if (auto* crowd = contact.other->Owner().GetComponent<Crowds::Crowd>()) Activate(*crowd);
}

void WallHolder::Activate(Crowds::Crowd& crowd) {
    // A second contact after the gate was used stops here, so its units are added once.
    if (!isActive || !wall) return;
    // The count is read before the units join, so the addition rests on the crowd as it arrived.
    crowd.AddUnits(wall->GetAddition(crowd.UnitCount()));
    onActivated.Invoke();
    Owner().SetActive(false);
    VibrationManager::Vibrate(engine::HapticType::LightImpact);
    isActive = false;
}

} // namespace Kestrun::Scripts::Systems::LevelGeneration
