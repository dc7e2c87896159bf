/*
 * Builds object trees from registered builders and delays their hooks until the tree is complete.
 * Instantiate opens a ConstructionScope around the builder; objects created meanwhile are
 * collected by the engine. Scopes nest by a depth count, and when the outermost closes,
 * EndConstruction runs the hooks for the whole batch.
 */
#include "engine/core/Template.h"

#include <map>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {
// Templates are held by pointer, so their addresses stay the same as the map grows.
std::map<std::string, std::unique_ptr<Template>>& Registry() {
    static std::map<std::string, std::unique_ptr<Template>> registry;
    return registry;
}
} // namespace

SceneObject* Template::Instantiate(Transform* parent, bool active) const {
    ConstructionScope scope;
    SceneObject* root = builder_(parent);
    // Done while the scope is still open, so an inactive tree is passed over when the scope ends
    // and its created hooks wait until it is activated.
    if (root && !active) root->SetActive(false);
    return root;
}

SceneObject* Template::Instantiate(const glm::vec3& position, const glm::quat& rotation, Transform* parent) const {
    ConstructionScope scope;
    SceneObject* root = builder_(parent);
    // Placed before the scope closes, so the created hooks already see this position.
    if (root) root->GetTransform().SetPositionAndRotation(position, rotation);
    return root;
}

const Template* Template::Register(const std::string& path, std::string name, Builder builder) {
    auto& registry = Registry();
    auto it = registry.find(path);
    if (it != registry.end()) return it->second.get();
    auto t = std::make_unique<Template>(std::move(name), std::move(builder));
    const Template* raw = t.get();
    registry.emplace(path, std::move(t));
    return raw;
}

const Template* Template::Find(const std::string& path) {
    auto& registry = Registry();
    auto it = registry.find(path);
    return it == registry.end() ? nullptr : it->second.get();
}

ConstructionScope::ConstructionScope() { ++Engine::Current().constructionDepth_; }

ConstructionScope::~ConstructionScope() {
    Engine& engine = Engine::Current();
    if (--engine.constructionDepth_ == 0) engine.EndConstruction();
}

void Engine::EndConstruction() {
    std::vector<Ref<SceneObject>> built;
    // Takes the batch away first, so a hook that opens its own scope fills and finishes a separate
    // one.
    built.swap(constructed_);
    // Cleared on every object before any hook runs, so a component that a hook attaches to an
    // active one gets its own hooks at once.
    for (auto& ref : built)
        if (SceneObject* o = ref.Get()) o->constructing_ = false;
    // Created hooks for the whole tree first, then enabled hooks, so an enabled hook may rely on every
    // part having been created. Parents were created before their children, so both run top-down.
    for (auto& ref : built) {
        SceneObject* o = ref.Get();
        if (!o || !o->ActiveInHierarchy()) continue;
        // Indexed, with the size and active flag read anew each time, because a hook may add
        // components or deactivate the object.
        for (std::size_t i = 0; i < o->components_.size() && o->ActiveInHierarchy(); ++i) {
            Component* c = o->components_[i].get();
            if (c->awoken_ || c->destroyed_) continue;
            c->awoken_ = true;
            c->OnCreated();
        }
    }
    for (auto& ref : built) {
        SceneObject* o = ref.Get();
        if (!o || !o->ActiveInHierarchy()) continue;
        for (std::size_t i = 0; i < o->components_.size() && o->ActiveInHierarchy(); ++i) {
            Component* c = o->components_[i].get();
            // The enabledCalled_ test keeps a component that was already enabled during the first
            // pass from being enabled twice.
            if (c->awoken_ && c->enabled_ && !c->enabledCalled_ && !c->destroyed_) c->DoEnable();
        }
    }
}

} // namespace engine
