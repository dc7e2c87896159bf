#pragma once
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "framework/core/InvokeOnAppLaunch.h"
#include "framework/services/CurrencySettings.h"
#include "framework/services/CurrencyType.h"

namespace Corvel::Scripts::Systems::GameCurrencySystem {

/// The typed currencies: every CurrencySettings asset of the "Game Currency System" folder, loaded
/// at launch with its stored balance; balances are written as they change and again when the
/// application goes offline. Only the first asset of each type counts; a repeated one is reported
/// and never written.
class CurrencyManager {
public:
    static Core::LaunchInitialiser LaunchInitialiser() { return {"CurrencyManager", &Initialize, {}}; }

    static constexpr const char* CurrenciesFolder = "Game Currency System";

    /// The first loaded currency of each type.
    static const std::map<CurrencyType, std::shared_ptr<CurrencySettings>>& CurrencyByType();
    /// The currency of a type, or nullptr when no asset declares it.
    static CurrencySettings* Get(CurrencyType type);
    /// Every loaded currency, in load order (duplicates of a type included).
    static const std::vector<std::shared_ptr<CurrencySettings>>& Currencies();

    /// Raised at the start of every save, so amounts still in flight can be credited first.
    static engine::Event<>& OnPreSave();

private:
    static void Initialize();
    static void Load();
    static void InitializeCurrencies();
    static void Save();
};

} // namespace Corvel::Scripts::Systems::GameCurrencySystem
