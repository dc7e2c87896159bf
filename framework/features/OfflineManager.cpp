/*
 * Measures absences by saving the moment of departure and comparing it with the clock on return.
 * Initialize loads the settings, hooks the two steps to the behaviour's actions and runs the
 * return step once for the launch itself. The departure step saves up to two moments: the latest
 * departure, and the start of the earnings period, which stays put once the threshold has been
 * passed. ResetLastTimeOnline ends that period. The results sit in one shared state that the
 * getters read.
 */
#include "framework/features/OfflineManager.h"

#include <algorithm>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/StaticState.h"
#include "engine/platform/Clock.h"
#include "engine/resources/Resources.h"
#include "framework/core/CorvelCore.h"
#include "framework/core/CorvelResourcesPaths.h"
#include "framework/core/CorvelSaveKeys.h"
#include "framework/core/SaveManager.h"
#include "framework/features/OfflineManagerBehaviour.h"

namespace Corvel::Scripts::Systems::OfflineSystem {
using Core::CorvelSaveKeys;
using SaveSystem::SaveManager;

namespace {
struct State {
    // A default object rather than null, so Settings() can be dereferenced before Initialize has
    // run.
    std::shared_ptr<const OfflineSettings> settings = std::make_shared<OfflineSettings>();
    double lastTimeOnline = 0;
    double lastTimeOnlineEarnings = 0;
    bool isOfflineThresholdPassed = false;
    float offlineTimeRate = 0;
    float offlineTime = 0;
    engine::Event<> onGoToOffline;
    engine::Event<> onOfflineThresholdPassed;
    engine::Event<> onReturnToOnline;
    // Null until Initialize has run.
    OfflineManagerBehaviour* behaviour = nullptr;
};

State& S() { return engine::StaticState<State>::Get(); }
} // namespace

bool OfflineManager::IsOfflineThresholdPassed() { return S().isOfflineThresholdPassed; }
float OfflineManager::OfflineTimeRate() { return S().offlineTimeRate; }
float OfflineManager::OfflineTime() { return S().offlineTime; }
double OfflineManager::LastTimeOnline() { return S().lastTimeOnline; }
double OfflineManager::LastTimeOnlineEarnings() { return S().lastTimeOnlineEarnings; }
const OfflineSettings& OfflineManager::Settings() { return *S().settings; }
engine::Event<>& OfflineManager::OnGoToOffline() { return S().onGoToOffline; }
engine::Event<>& OfflineManager::OnOfflineThresholdPassed() { return S().onOfflineThresholdPassed; }
engine::Event<>& OfflineManager::OnReturnToOnline() { return S().onReturnToOnline; }
OfflineManagerBehaviour* OfflineManager::Behaviour() { return S().behaviour; }

double OfflineManager::Now() { return engine::Engine::Current().GetClock().WallSeconds() + UnixEpochSeconds; }

void OfflineManager::Initialize() {
    auto& state = S();
    // Loaded before the check at the end, which reads both limits from it.
    state.settings = engine::Resources::Load<OfflineSettings>(Core::CorvelResourcesPaths::OfflineSettings);
    state.behaviour = Core::CorvelCore::InitializeManagerBehaviour<OfflineManagerBehaviour>();
    state.behaviour->GoToOfflineAction = &OfflineManager::ProcessGoToOfflineAction;
    state.behaviour->ReturnToOnlineAction = &OfflineManager::CheckOfflineThreshold;
    // A launch counts as a return, so time spent with the application closed is measured too.
    CheckOfflineThreshold();
}

// With the flag cleared, the next departure saves a new earnings start. Until then a check finds
// no saved start and falls back to the current moment, which gives a rate of 0. The rate already
// computed stays readable until that check.
void OfflineManager::ResetLastTimeOnline() {
    S().isOfflineThresholdPassed = false;
    SaveManager::Delete(CorvelSaveKeys::LastTimeOnlineEarnings);
}

void OfflineManager::ProcessGoToOfflineAction() {
    auto& state = S();
    const double now = Now();
    SaveManager::Save<double>(CorvelSaveKeys::LastTimeOnline, now);
    // While the threshold stays passed, the start is kept, so several absences add up in one
    // earnings period; otherwise each departure moves it.
    if (!state.isOfflineThresholdPassed) SaveManager::Save<double>(CorvelSaveKeys::LastTimeOnlineEarnings, now);
    state.onGoToOffline.Invoke();
}

void OfflineManager::CheckOfflineThreshold() {
    auto& state = S();
    const double now = Now();
    // With no saved moment, as on a first launch, the default makes the elapsed time 0.
    state.lastTimeOnlineEarnings = SaveManager::Load<double>(CorvelSaveKeys::LastTimeOnlineEarnings, now);
    state.lastTimeOnline = SaveManager::Load<double>(CorvelSaveKeys::LastTimeOnline, now);
    // Subtracted as doubles first: moments are near 6.4e10, where neighbouring floats lie 4096
    // seconds apart, so narrowing them earlier would swallow short absences.
    state.offlineTime = static_cast<float>(now - state.lastTimeOnline);
    // Only ever set here, so a later short absence does not clear it; ResetLastTimeOnline does.
    if (state.offlineTime >= static_cast<float>(state.settings->minDeltaSeconds)) state.isOfflineThresholdPassed = true;

    const int maxDelta = state.settings->maxDeltaSeconds;
    if (maxDelta >= 1) {
        const float earned = static_cast<float>(now - state.lastTimeOnlineEarnings);
        const float max = static_cast<float>(maxDelta);
        // With a maximum of 7200 seconds, 1800 elapsed give 0.25 and 10000 give 1. The lower bound
        // holds the rate at 0 when the clock was set back.
        state.offlineTimeRate = std::clamp(earned, 0.0f, max) / max;
    } else {
        state.offlineTimeRate = 0;
    }

    // Raised once the fields above are up to date, so subscribers read the new absence. The
    // threshold event follows, and a handler that calls ResetLastTimeOnline here prevents it.
    state.onReturnToOnline.Invoke();
    if (maxDelta >= 1 && state.isOfflineThresholdPassed) state.onOfflineThresholdPassed.Invoke();
}

} // namespace Corvel::Scripts::Systems::OfflineSystem
