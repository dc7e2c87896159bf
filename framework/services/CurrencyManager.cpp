#include "framework/services/CurrencyManager.h"

#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/resources/Resources.h"
#include "framework/features/OfflineManager.h"
#include "framework/services/CoinElementTemplate.h"

namespace Corvel::Scripts::Systems::GameCurrencySystem {
namespace {
struct State {
    std::vector<std::shared_ptr<CurrencySettings>> currencies;
    std::map<CurrencyType, std::shared_ptr<CurrencySettings>> currencyByType;
    engine::Event<> onPreSave;
};

State& S() { return engine::StaticState<State>::Get(); }
} // namespace

const std::map<CurrencyType, std::shared_ptr<CurrencySettings>>& CurrencyManager::CurrencyByType() {
    return S().currencyByType;
}

CurrencySettings* CurrencyManager::Get(CurrencyType type) {
    auto& map = S().currencyByType;
    auto it = map.find(type);
    return it == map.end() ? nullptr : it->second.get();
}

const std::vector<std::shared_ptr<CurrencySettings>>& CurrencyManager::Currencies() { return S().currencies; }

engine::Event<>& CurrencyManager::OnPreSave() { return S().onPreSave; }

void CurrencyManager::Initialize() {
    Load();
    InitializeCurrencies();
    OfflineSystem::OfflineManager::OnGoToOffline().Add(&CurrencyManager::Save);
}

void CurrencyManager::Load() {
    // The assets may name the framework's coin, so it must exist before they are read.
    CoinElementTemplate::Register();
    auto& currencies = S().currencies;
    currencies.clear();
    for (const auto& path : engine::Resources::FindAll<CurrencySettings>(CurrenciesFolder))
        currencies.push_back(engine::Resources::LoadInstance<CurrencySettings>(path));
}

void CurrencyManager::InitializeCurrencies() {
    auto& state = S();
    state.currencyByType.clear();
    for (auto& currency : state.currencies) {
        currency->Initialize();
        if (state.currencyByType.count(currency->CurrencyType()))
            engine::Log::Error("Repeating Settings for currency: " + CurrencyTypeName(currency->CurrencyType()));
        else
            state.currencyByType.emplace(currency->CurrencyType(), currency);
    }
}

void CurrencyManager::Save() {
    OnPreSave().Invoke();
    // A repeated asset of a type shares its save key but not its balance: writing it would put
    // back the value it loaded and lose every change made to the registered one.
    for (const auto& [type, currency] : S().currencyByType) currency->Save();
}

} // namespace Corvel::Scripts::Systems::GameCurrencySystem
