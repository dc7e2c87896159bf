/*
 * Keeps idle clones on one stack per template and moves them between the scene and those stacks.
 * Launch creates the persistent parent object, then pre-fills pools from the settings asset.
 * Handing out goes through TopIdle and then PopIdle; handing back goes through Store, which ends
 * in Push. The idleInPool flag mirrors presence on a stack: Push sets it, while PopIdle and
 * DestroyObjectsFromPool clear it. Initialize has to run before pools are created, since each new
 * holder is parented under the object it makes.
 */
#include "framework/core/PoolingManager.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/resources/Resources.h"
#include "framework/core/CorvelResourcesPaths.h"
#include "framework/core/PoolingSettings.h"

namespace Corvel::Scripts::Systems::PoolingSystem {
namespace {
// An idle clone someone destroyed behind the pool's back is dropped, never handed out.
bool Gone(const engine::Ref<engine::Component>& c) { return !c || c->Owner().IsDestroyPending(); }
} // namespace

engine::Transform* PoolingManager::PoolsParent() {
    engine::SceneObject* o = poolsParent.Get();
    return o ? &o->GetTransform() : nullptr;
}

void PoolingManager::Initialize() {
    engine::Statics::Register(&PoolingManager::Reset);
    pools.clear();
    engine::SceneObject* parent = engine::SceneObject::Create(PoolsObjectName);
    parent->MarkPersistent();
    // Set before the pre-fill loop, because each new pool asks PoolsParent() where to put its
    // holder.
    poolsParent = parent;

    auto settings = engine::Resources::Load<PoolingSettings>(Core::CorvelResourcesPaths::PoolingSettings);
    for (const PoolSettings& entry : settings->PoolsSettings())
        // An entry naming no template was already reported by the asset reader.
        if (entry.Original()) AddPool(entry.Original(), entry.Amount());
}

void PoolingManager::Reset() {
    // Drops only the records and their references; no scene object is destroyed here.
    pools.clear();
    poolsParent.Reset();
}

void PoolingManager::AddPool(const engine::Template* original, std::int32_t amount) {
    Pool& pool = FindOrRegisterPool(original);
    for (std::int32_t i = 0; i < amount; ++i) {
        engine::SceneObject* root = original->Instantiate(pool.PoolParent(), false);
        IPoolable* poolable = root ? root->GetComponent<IPoolable>() : nullptr;
        // The stack stores components, so the role is cross-cast back to one. Casting a null role
        // also gives null, so a missing root and a missing role share the error path below. Clones
        // pushed before a failure stay in the pool.
        auto* component = dynamic_cast<engine::Component*>(poolable);
        if (!component) {
            // One report per template; the rest of the launch goes on.
            ReportInvalidCast(*original, "IPoolable component", false);
            Discard(root);
            return;
        }
        // Needed at pre-fill, because GetObject with only a template hands out an idle clone
        // without setting this again, and Store files by it.
        poolable->SetOriginalTemplate(original);
        Push(pool, *component, *poolable);
    }
}

Pool* PoolingManager::FindPool(const engine::Template* original) {
    auto it = pools.find(original);
    return it == pools.end() ? nullptr : &it->second;
}

Pool& PoolingManager::FindOrRegisterPool(const engine::Template* original) {
    auto it = pools.find(original);
    if (it == pools.end()) it = pools.emplace(original, Pool(PoolsParent(), original->Name())).first;
    return it->second;
}

std::int32_t PoolingManager::PoolSize(const engine::Template* original) {
    Pool* pool = FindPool(original);
    if (!pool) return 0;
    auto& stack = pool->Objects();
    // Counting also prunes: with five entries stored and two of them destroyed elsewhere, three
    // remain and 3 is returned.
    std::erase_if(stack, Gone);
    return static_cast<std::int32_t>(stack.size());
}

void PoolingManager::RemovePool(const engine::Template* original) {
    auto it = pools.find(original);
    if (it == pools.end()) return;
    // The copy shares the stack and holder, so both stay reachable after the map entry is erased.
    Pool pool = it->second;
    pools.erase(it);
    DestroyObjectsFromPool(pool, static_cast<std::int32_t>(pool.Objects().size()));
    engine::Transform* holder = pool.PoolParent();
    if (!holder) return;
    // A clone handed out by the template-only form still sits under the holder; it belongs to its
    // caller now and must not go down with the holder.
    const std::vector<engine::Transform*> children = holder->Children();
    // Runs after the idle clones were destroyed, so the pending check tells them from clones that
    // were handed out. The list is a copy because reparenting takes children away from the holder.
    for (engine::Transform* child : children)
        if (!child->Object().IsDestroyPending()) child->SetParent(nullptr, true);
    engine::SceneObject::Destroy(&holder->Object());
}

void PoolingManager::DestroyObjectsFromPool(Pool& pool, std::int32_t amount) {
    auto& stack = pool.Objects();
    // Asking for more than the pool holds stops at empty instead of running off the stack.
    for (std::int32_t i = 0; i < amount && !stack.empty(); ++i) {
        engine::Component* c = stack.back().Get();
        stack.pop_back();
        // An entry whose object is already gone still counts toward the amount: asking for 3 with
        // one such entry among the top three destroys two clones.
        if (!c) continue;
        if (auto* poolable = dynamic_cast<IPoolable*>(c)) poolable->idleInPool = false;
        engine::SceneObject::Destroy(&c->Owner());
    }
}

// Leaves the clone on the stack, so a caller whose cast to its own type fails can return without
// losing it; PopIdle removes it once the cast succeeds.
engine::Component* PoolingManager::TopIdle(Pool& pool) {
    auto& stack = pool.Objects();
    while (!stack.empty() && Gone(stack.back())) stack.pop_back();
    return stack.empty() ? nullptr : stack.back().Get();
}

// Requires a non-empty stack, so call it only after TopIdle has returned a clone.
void PoolingManager::PopIdle(Pool& pool) {
    auto& stack = pool.Objects();
    if (auto* poolable = dynamic_cast<IPoolable*>(stack.back().Get())) poolable->idleInPool = false;
    stack.pop_back();
}

void PoolingManager::Push(Pool& pool, engine::Component& component, IPoolable& poolable) {
    pool.Objects().emplace_back(&component);
    poolable.idleInPool = true;
}

void PoolingManager::Store(engine::Component& component, IPoolable& poolable) {
    engine::SceneObject& object = component.Owner();
    // Comes before both checks, so a rejected hand-back leaves the object inactive as well.
    object.SetActive(false);
    if (poolable.idleInPool) {
        // Filing it twice would later hand the same object to two callers.
        engine::Log::Error("PoolingManager: \"" + object.Name() +
                           "\" was handed back while already in its pool; ignored");
        return;
    }
    const engine::Template* original = poolable.OriginalTemplate();
    if (!original) {
        engine::Log::Error("PoolingManager: \"" + object.Name() +
                           "\" was handed back but has no original template, so it belongs to no pool");
        return;
    }
    Pool& pool = FindOrRegisterPool(original);
    component.GetTransform().SetParent(pool.PoolParent(), true);
    Push(pool, component, poolable);
}

void PoolingManager::Discard(engine::SceneObject* object) {
    // Never activated and never handed out: nothing can observe it, so it goes at once.
    if (object) engine::SceneObject::DestroyImmediate(object);
}

void PoolingManager::ReportNoTemplate() { engine::Log::Error("PoolingManager: no template was given"); }

void PoolingManager::ReportInvalidCast(const engine::Template& original, const std::string& typeName, bool idleClone) {
    if (idleClone)
        engine::Log::Error("Invalid cast: an idle clone of \"" + original.Name() + "\" is not a " + typeName);
    else
        engine::Log::Error("Invalid cast: the template \"" + original.Name() + "\" has no " + typeName +
                           " on its root, so it cannot be pooled");
}

} // namespace Corvel::Scripts::Systems::PoolingSystem
