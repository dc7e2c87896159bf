/*
 * Keeps the console's actions, variables and readouts in one shared registry, found by a linear
 * search on the name. Registering an action or readout again swaps its function in place, so it
 * keeps its position in the list. Variables are instead created once and handed out again by name.
 */
#include "engine/debug/DebugConsole.h"

#include <algorithm>

#include "engine/core/StaticState.h"
#include "engine/debug/ConsoleVariable.h"

namespace engine {
namespace {
struct Registry {
    std::vector<DebugConsole::Action> actions;
    std::vector<std::unique_ptr<ConsoleVariable>> variables;
    std::vector<DebugConsole::Readout> readouts;
};
Registry& Used() { return StaticState<Registry>::Get(); }
} // namespace

void DebugConsole::AddAction(const std::string& name, std::function<void()> run) {
    auto& actions = Used().actions;
    for (auto& a : actions) {
        if (a.name == name) {
            a.run = std::move(run);
            return;
        }
    }
    actions.push_back({name, std::move(run)});
}

void DebugConsole::RemoveAction(const std::string& name) {
    std::erase_if(Used().actions, [&](const Action& a) { return a.name == name; });
}

bool DebugConsole::RunAction(const std::string& name) {
    for (const auto& a : Used().actions) {
        // Once the action has run, the list may have been reallocated, so the loop returns without
        // touching its iterators again.
        if (a.name != name) continue;
        // A copy: the action may register or remove actions.
        auto run = a.run;
        // An empty function is skipped, yet the action still counts as found.
        if (run) run();
        return true;
    }
    return false;
}

const std::vector<DebugConsole::Action>& DebugConsole::Actions() { return Used().actions; }

ConsoleVariable& DebugConsole::IntVariable(const std::string& name, std::int32_t defaultValue) {
    // An existing variable keeps its current value; the default counts only for the call that
    // creates it.
    if (auto* existing = FindVariable(name)) return *existing;
    auto& variables = Used().variables;
    // Held by pointer, so references handed out earlier stay valid when the vector grows.
    variables.push_back(std::make_unique<ConsoleVariable>(name, defaultValue));
    return *variables.back();
}

ConsoleVariable* DebugConsole::FindVariable(const std::string& name) {
    for (auto& v : Used().variables)
        if (v->Name() == name) return v.get();
    return nullptr;
}

const std::vector<std::unique_ptr<ConsoleVariable>>& DebugConsole::Variables() { return Used().variables; }

void DebugConsole::AddReadout(const std::string& name, std::function<std::string()> value) {
    auto& readouts = Used().readouts;
    for (auto& r : readouts) {
        if (r.name == name) {
            r.value = std::move(value);
            return;
        }
    }
    readouts.push_back({name, std::move(value)});
}

const std::vector<DebugConsole::Readout>& DebugConsole::Readouts() { return Used().readouts; }

} // namespace engine
