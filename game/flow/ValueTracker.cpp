#include "game/flow/ValueTracker.h"

#include "framework/core/SaveManager.h"

namespace Kestrun::Scripts::Systems::Gameplay {
using Corvel::Scripts::Systems::SaveSystem::SaveManager;

ValueTracker::ValueTracker(std::string key, std::int32_t fallback) : saveKey(std::move(key)), defaultValue(fallback) {
    SetValue(SaveManager::Load<std::int32_t>(saveKey, defaultValue));
}

void ValueTracker::SetValue(std::int32_t newValue) {
    value = newValue;
    OnValueChanged.Invoke(value);
    // A listener may have assigned again; the store gets what the tracker holds now.
    SaveManager::Save<std::int32_t>(saveKey, value);
}

void ValueTracker::Reset() {
    SaveManager::Delete(saveKey);
    SetValue(SaveManager::Load<std::int32_t>(saveKey, defaultValue));
}

} // namespace Kestrun::Scripts::Systems::Gameplay
