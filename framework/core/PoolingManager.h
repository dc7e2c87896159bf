#pragma once
#include <concepts>
#include <cstdint>
#include <string>
#include <unordered_map>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/TypeName.h"
#include "framework/core/IPoolable.h"
#include "framework/core/InvokeOnAppLaunch.h"
#include "framework/core/Pool.h"

namespace Corvel::Scripts::Systems::PoolingSystem {

/// A component type that can be pooled: a component with the IPoolable role.
template <class T>
concept PoolableComponent = std::derived_from<T, engine::Component> && std::derived_from<T, IPoolable>;

/// Recycles scene objects built from templates: one stack of idle, inactive clones per template,
/// each under a holder named after the template, all under the persistent "Pools" object.
/// Pools are pre-filled at launch from "Pooling System/Settings" and grow as objects come back.
/// Every object handed out is inactive; the caller activates it.
class PoolingManager {
public:
    static Core::LaunchInitialiser LaunchInitialiser() { return {"PoolingManager", &Initialize, {}}; }

    static constexpr const char* PoolsObjectName = "Pools";

    /// The most recently stored idle clone, untouched (still under its holder); otherwise a new
    /// inactive clone under the holder (registering the pool first when there is none).
    template <PoolableComponent T>
    static T* GetObject(const engine::Template* original) {
        return Take<T>(original, Placement{});
    }
    /// As GetObject(original), then placed at the world position and rotation.
    template <PoolableComponent T>
    static T* GetObject(const engine::Template* original, const glm::vec3& position, const glm::quat& rotation) {
        return Take<T>(original, Placement{false, nullptr, true, position, rotation});
    }
    /// An idle clone moved under `parent` (keeping its world placement), or a new clone built under
    /// `parent`. A template without a pool gets none here; the pool appears when the clone comes back.
    template <PoolableComponent T>
    static T* GetObject(const engine::Template* original, engine::Transform* parent) {
        return Take<T>(original, Placement{true, parent, false, {}, {}});
    }
    /// As GetObject(original, parent), then placed at the world position and rotation.
    template <PoolableComponent T>
    static T* GetObject(const engine::Template* original, engine::Transform* parent, const glm::vec3& position,
                        const glm::quat& rotation) {
        return Take<T>(original, Placement{true, parent, true, position, rotation});
    }

    /// Deactivates the clone and stores it under its template's holder, keeping its world placement;
    /// nothing else of it is reset. The pool is created when the template has none.
    template <PoolableComponent T>
    static void ReturnObject(T* clone) {
        if (clone) Store(*clone, *clone);
    }

    /// Pre-fills the template's pool (registering it) with `amount` inactive clones.
    template <PoolableComponent T>
    static void AddPool(const engine::Template* original, std::int32_t amount) {
        if (!original) return ReportNoTemplate();
        Pool& pool = FindOrRegisterPool(original);
        for (std::int32_t i = 0; i < amount; ++i) {
            T* clone = nullptr;
            InstantiateClone<T>(original, pool.PoolParent(), clone);
            if (!clone) return;
            clone->SetOriginalTemplate(original);
            Push(pool, *clone, *clone);
        }
    }

    /// Idle clones of the template; 0 when it has no pool.
    template <PoolableComponent T>
    static std::int32_t GetPoolSize(const engine::Template* original) {
        return PoolSize(original);
    }
    /// Destroys the idle clones and the holder and forgets the pool. Clones handed out survive.
    template <PoolableComponent T>
    static void RemovePool(const engine::Template* original) {
        RemovePool(original);
    }
    /// Destroys every idle clone; the pool and its holder stay.
    template <PoolableComponent T>
    static void DestroyPool(const engine::Template* original) {
        if (Pool* pool = FindPool(original)) DestroyObjectsFromPool(*pool, PoolSize(original));
    }
    /// Destroys up to `amount` idle clones, most recently stored first.
    template <PoolableComponent T>
    static void DestroyPool(const engine::Template* original, std::int32_t amount) {
        if (Pool* pool = FindPool(original)) DestroyObjectsFromPool(*pool, amount);
    }

    /// The "Pools" object's placement node (nullptr before the launch initialiser ran).
    static engine::Transform* PoolsParent();

private:
    struct Placement {
        bool hasParent = false;
        engine::Transform* parent = nullptr;
        bool hasPose = false;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    static void Initialize();
    static void Reset();
    /// The launch pre-fill: the clones' poolable component is found through the role alone.
    static void AddPool(const engine::Template* original, std::int32_t amount);

    template <PoolableComponent T>
    static T* Take(const engine::Template* original, const Placement& at) {
        if (!original) {
            ReportNoTemplate();
            return nullptr;
        }
        Pool* pool = FindPool(original);
        T* clone = nullptr;
        if (pool) {
            if (engine::Component* top = TopIdle(*pool)) {
                clone = dynamic_cast<T*>(top);
                if (!clone) {
                    ReportInvalidCast(*original, engine::ShortTypeName<T>(), true);
                    return nullptr;
                }
                PopIdle(*pool);
                if (at.hasParent) clone->GetTransform().SetParent(at.parent, true);
                if (at.hasPose) clone->GetTransform().SetPositionAndRotation(at.position, at.rotation);
                if (at.hasParent || at.hasPose) clone->SetOriginalTemplate(original);
                return clone;
            }
        } else if (!at.hasParent) {
            pool = &FindOrRegisterPool(original);
        }
        InstantiateClone<T>(original, at.hasParent ? at.parent : pool->PoolParent(), clone);
        if (!clone) return nullptr;
        if (at.hasPose) clone->GetTransform().SetPositionAndRotation(at.position, at.rotation);
        clone->SetOriginalTemplate(original);
        return clone;
    }

    /// Builds an inactive clone under `parent` (its local placement as the template builds it).
    template <PoolableComponent T>
    static void InstantiateClone(const engine::Template* original, engine::Transform* parent, T*& clone) {
        engine::SceneObject* root = original->Instantiate(parent, false);
        clone = root ? root->GetComponent<T>() : nullptr;
        if (!clone) {
            ReportInvalidCast(*original, engine::ShortTypeName<T>(), false);
            Discard(root);
        }
    }

    static Pool* FindPool(const engine::Template* original);
    static Pool& FindOrRegisterPool(const engine::Template* original);
    static std::int32_t PoolSize(const engine::Template* original);
    static void RemovePool(const engine::Template* original);
    static void DestroyObjectsFromPool(Pool& pool, std::int32_t amount);
    /// The live clone on top of the stack (dropping destroyed ones), or nullptr when empty.
    static engine::Component* TopIdle(Pool& pool);
    static void PopIdle(Pool& pool);
    static void Push(Pool& pool, engine::Component& component, IPoolable& poolable);
    static void Store(engine::Component& component, IPoolable& poolable);
    static void Discard(engine::SceneObject* object);
    static void ReportNoTemplate();
    static void ReportInvalidCast(const engine::Template& original, const std::string& typeName, bool idleClone);

    static inline std::unordered_map<const engine::Template*, Pool> pools;
    static inline engine::Ref<engine::SceneObject> poolsParent;
};

} // namespace Corvel::Scripts::Systems::PoolingSystem
