#include "framework/services/CurrencySettings.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/resources/AssetReader.h"
#include "framework/core/SaveManager.h"

namespace Corvel::Scripts::Systems::GameCurrencySystem {
using SaveSystem::SaveManager;

void CurrencySettings::Initialize() {
    saveKey = std::string(SaveKeyBase) + CurrencyTypeName(currencyType);
    value = SaveManager::Load<float>(saveKey, 0.0f);
}

void CurrencySettings::Save() const { SaveManager::Save<float>(saveKey, value + owed); }

void CurrencySettings::SetValue(float newValue) {
    if (!std::isfinite(newValue)) {
        engine::Log::Error("Currency " + CurrencyTypeName(currencyType) + " refused a value that is not a number");
        return;
    }
    const float old = value;
    value = newValue;
    OnValueChange.Invoke(value, value - old);
    // Balances are written as they change: a kill loses nothing that was credited.
    Save();
}

void CurrencySettings::Land(float share, float newValue) {
    if (!std::isfinite(share)) return;
    owed -= share;
    SetValue(newValue);
}

void CurrencySettings::AddCurrencyAnimated(float amount, const glm::vec3& fromPoint) {
    if (elementTemplate && amount > 0 && !OnValueIncremented.Empty()) {
        CurrencyIncrement increment{fromPoint, this, amount, false};
        OnValueIncremented.Invoke(increment);
        if (increment.delivered) {
            // On its way: in the stored balance from now on, in the shown value as it lands.
            owed += amount;
            Save();
            return;
        }
    }
    // Nothing to fly, or nobody to fly it: the amount must still reach the balance.
    SetValue(value + amount);
}

int CurrencySettings::GetElementCount(float coinAmount) const {
    if (!(coinAmount > 0)) return 0;
    const float c = coinAmount;
    const float count = c * c / (h * h + (c * c + h * (c - h))) * static_cast<float>(maxCurrencyElements);
    // A negative or zero h can push the ratio out of 0..1 (or divide by zero).
    if (!(count > 0)) return 0;
    if (count >= static_cast<float>(maxCurrencyElements)) return maxCurrencyElements > 0 ? maxCurrencyElements : 0;
    return static_cast<int>(std::floor(count));
}

void CurrencySettings::Read(engine::AssetReader& reader) {
    if (reader.Has("currencyType")) {
        std::string name;
        reader.Read("currencyType", name);
        if (auto type = ParseCurrencyType(name))
            currencyType = *type;
        else if (!name.empty())
            reader.Report("currencyType", "names no currency type (\"" + name + "\")");
    }
    reader.Read("h", h, {1, 1e9});
    reader.Read("elementTemplate", elementTemplate);
    reader.Read("maxCurrencyElements", maxCurrencyElements, {0, 1000});
}

} // namespace Corvel::Scripts::Systems::GameCurrencySystem
