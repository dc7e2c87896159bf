/*
 * Runs the launch sequence: a persistent holder object is created first, then the debugging
 * overlays, then the program's initialisers in dependency order. The list is passed by value and
 * moved along, so the sort works on the sequence's own list. The holder pointer and the run order
 * are static state, and Initialize registers a reset that clears both.
 */
#include "framework/core/CorvelCore.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "framework/features/debugging/DebuggingManager.h"

namespace Corvel::Scripts::Core {
namespace {
std::vector<std::string>& RunOrder() {
    static std::vector<std::string> order;
    return order;
}

bool DependsOn(const LaunchInitialiser& a, const std::string& className) {
    const auto& deps = a.mark.Dependencies;
    return std::find(deps.begin(), deps.end(), className) != deps.end();
}
} // namespace

const std::vector<std::string>& CorvelCore::LastRunOrder() { return RunOrder(); }

void CorvelCore::Initialize(std::vector<LaunchInitialiser> program) {
    engine::Statics::Register([] {
        behavioursHolder = nullptr;
        RunOrder().clear();
    });
    // Must come before the initialisers run: InitializeManagerBehaviour puts its objects under the
    // holder set here.
    CreateManagersBehavioursHolder();
    CreateDebuggingOverlays();
    InitializeManagers(std::move(program));
}

void CorvelCore::CreateManagersBehavioursHolder() {
    auto* holder = engine::SceneObject::Create(ManagersBehavioursParentName);
    behavioursHolder = &holder->GetTransform();
    holder->MarkPersistent();
}

void CorvelCore::CreateDebuggingOverlays() { Systems::DebuggingSystem::DebuggingManager::InitializeDebuggers(); }

void CorvelCore::DiscardCopyWithout(engine::SceneObject* copy, const std::string& className) {
    engine::Log::Error("The manager behaviour template \"" + copy->Name() + "\" has no " + className +
                       " on its root; the copy is destroyed");
    engine::SceneObject::DestroyImmediate(copy);
}

std::string CorvelCore::ObjectNameFor(const std::string& className) {
    // Same as replacing "(\B[A-Z])" by " $1": a capital that follows a word character.
    std::string out;
    out.reserve(className.size() + 8);
    for (std::size_t i = 0; i < className.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(className[i]);
        if (i > 0 && ch >= 'A' && ch <= 'Z') {
            const unsigned char prev = static_cast<unsigned char>(className[i - 1]);
            // Each capital in a run is split as well: "UIManager" becomes "U I Manager".
            if (std::isalnum(prev) || prev == '_') out.push_back(' ');
        }
        out.push_back(static_cast<char>(ch));
    }
    return out;
}

// Position i is settled once a scan from the end finds no later entry to exchange with it. With A,
// B, C where A depends on C, the swap gives C, B, A, and i stays at 0 so that C is checked in
// turn.
void CorvelCore::OrderByDependencies(std::vector<LaunchInitialiser>& m) {
    const std::size_t n = m.size();
    if (n < 2) return;
    std::size_t i = 0;
    // A cycle of three or more would exchange forever; the declarations must not hold one.
    std::size_t budget = n * n * n + 16;
    while (i < n - 1) {
        if (budget-- == 0) {
            engine::Log::Error("Launch initialisers contain a dependency cycle; running them in the order reached");
            return;
        }
        bool swapped = false;
        for (std::size_t j = n - 1; j > i; --j) {
            const LaunchInitialiser& a = m[i];
            const LaunchInitialiser& b = m[j];
            if (!DependsOn(a, b.className)) continue;
            // No order satisfies a mutual pair, and swapping it would repeat on every pass, so the
            // pair is logged and left in place.
            if (DependsOn(b, a.className)) {
                engine::Log::Error("Reciprocal Interdependence between " + a.className + " and " + b.className);
                continue;
            }
            std::swap(m[i], m[j]);
            swapped = true;
            break;
        }
        if (!swapped) ++i;
    }
}

void CorvelCore::InitializeManagers(std::vector<LaunchInitialiser> initialisers) {
    OrderByDependencies(initialisers);
    RunOrder().clear();
    for (auto& entry : initialisers) {
        // Recorded before the call, so an initialiser that throws is still listed, as the last
        // entry.
        RunOrder().push_back(entry.className);
        try {
            entry.function();
        } catch (const std::exception& e) {
            engine::Log::Error("Launch initialiser of " + entry.className + " failed: " + e.what());
            // One failure ends the launch sequence, because later entries may depend on the one
            // that failed.
            return;
        } catch (...) {
            engine::Log::Error("Launch initialiser of " + entry.className + " failed");
            return;
        }
    }
}

} // namespace Corvel::Scripts::Core
