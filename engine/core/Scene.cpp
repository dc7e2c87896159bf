/*
 * Keeps scene builders by name and swaps the active scene: the old objects are destroyed, a new
 * Scene takes over, listeners are told, and then the builder fills it. Load settles when this
 * happens, either leaving the name with the engine during a frame or calling LoadNow directly.
 */
#include "engine/core/Scene.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"

namespace engine {
namespace {
std::map<std::string, SceneManager::Builder>& Builders() {
    static std::map<std::string, SceneManager::Builder> builders;
    return builders;
}
} // namespace

void SceneManager::Register(const std::string& name, Builder builder) { Builders()[name] = std::move(builder); }

void SceneManager::Load(const std::string& name) {
    Engine& engine = Engine::Current();
    auto it = Builders().find(name);
    if (it == Builders().end()) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it is not registered");
        return;
    }
    if (engine.InFrame()) {
        // One name is held, so a second Load in the same frame replaces the first.
        engine.pendingScene_ = name;
        return;
    }
    LoadNow(name);
}

void SceneManager::LoadNow(const std::string& name) {
    Engine& engine = Engine::Current();
    auto it = Builders().find(name);
    if (it == Builders().end()) return;
    // Hooks that run while the scene goes may create objects in it; those go with it too.
    std::vector<Ref<SceneObject>> doomed;
    // A pass gathers only roots, since destroying one takes its subtree along. They are listed
    // first because destruction changes the engine's object list, and the cap keeps hooks that go
    // on creating objects from looping forever.
    for (int pass = 0; pass < 64; ++pass) {
        doomed.clear();
        for (auto& o : engine.Objects())
            if (!o->GetTransform().Parent() && o->GetScene() == engine.activeScene_.get()) doomed.emplace_back(o.get());
        if (doomed.empty()) break;
        for (auto& ref : doomed) SceneObject::DestroyImmediate(ref.Get());
    }
    // Copied before the Scene that owns the name is replaced; empty if no scene was active.
    const std::string unloaded = engine.activeScene_ ? engine.activeScene_->Name() : std::string();
    engine.activeScene_ = std::make_unique<Scene>(name);
    OnSceneUnloaded().Invoke(unloaded);
    // Holds back created and enabled hooks until the builder has returned.
    ConstructionScope scope;
    it->second();
}

Event<const std::string&>& SceneManager::OnSceneUnloaded() {
    static Event<const std::string&> unloaded;
    return unloaded;
}

Scene* SceneManager::Active() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->activeScene_.get() : nullptr;
}

Scene* SceneManager::Persistent() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->persistentScene_.get() : nullptr;
}

} // namespace engine
