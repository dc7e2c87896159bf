/*
 * Works out one value of an upgrade from a progression and the upgrade's current level, and
 * formats it for display. Nothing is cached: Value asks the linked upgrade for its level on each
 * call, so the texts follow a purchase without any notice to this object.
 */
#include "framework/features/UpgradeValueSettings.h"

#include "engine/resources/AssetReader.h"
#include "framework/features/UpgradeSettings.h"
#include "framework/services/GameCurrencyManager.h"

namespace Corvel::Scripts::Systems::UpgradesSystem {

// Keeps a plain pointer, so the upgrade must outlive any use of this value. The type is qualified
// because the class has a method of the same name.
void UpgradeValueSettings::Initialize(const UpgradesSystem::UpgradeSettings& upgrade) { upgradeSettings = &upgrade; }

float UpgradeValueSettings::Value() const {
    if (!valueProgression) return 0;
    return valueProgression->Evaluate(upgradeSettings ? upgradeSettings->CurrentLevel() : 0);
}

std::string UpgradeValueSettings::ValueString() const {
    return prefix + GameCurrencySystem::GameCurrencyManager::GetDisplayString(Value()) + suffix;
}

std::string UpgradeValueSettings::ProgressString() const {
    // Without a progression the text is empty, whereas ValueString still shows a formatted 0.
    return valueProgression ? valueProgression->ProgressString() : std::string();
}

void UpgradeValueSettings::Read(engine::AssetReader& reader) {
    reader.Read("valueName", valueName);
    reader.Read("prefix", prefix);
    reader.Read("suffix", suffix);
    std::string path;
    reader.Read("valueProgression", path);
    if (!path.empty()) valueProgression = BaseProgression::Load(path, reader, "valueProgression");
    if (!valueProgression) reader.Report("valueProgression", "names no progression; the value reads 0");
}

} // namespace Corvel::Scripts::Systems::UpgradesSystem
