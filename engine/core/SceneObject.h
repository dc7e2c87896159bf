#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Scene;

/// A node of the scene: name, tag, layer, its own active flag, a Transform and its components.
/// Destroying is deferred to the end of the frame; deactivating is immediate.
class SceneObject final : public Object {
public:
    /// Creates an object in the active scene (or under `parent`, keeping local placement zero).
    static SceneObject* Create(std::string name, Transform* parent = nullptr);
    /// Marks the object (and its subtree) for destruction at the end of this frame.
    static void Destroy(SceneObject* object);
    /// Destroys after `seconds` of scaled time.
    static void Destroy(SceneObject* object, float seconds);
    /// Destroys at once, running the disabled and destroyed hooks (scene unloads, shutdown).
    static void DestroyImmediate(SceneObject* object);
    /// First live object with this name anywhere, or nullptr.
    static SceneObject* Find(const std::string& name);

    ~SceneObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    /// Keeps this object (a root) alive across scene loads.
    void MarkPersistent();
    bool IsPersistent() const;
    bool IsDestroyPending() const { return destroyPending_; }
    Scene* GetScene() const;

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        SetTypeId(*raw, ComponentTypeId<T>());
        Attach(std::move(c));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    /// Depth first over this object and its descendants.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : transform_.Children())
            if (auto* t = child->Object().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    /// Calls `f` with each component of type T here and below, in GetComponentsInChildren's
    /// order, without building a list (for hooks that run during play).
    template <class T, class F>
    void ForEachComponentInChildren(F&& f, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get())) f(t);
        for (auto* child : transform_.Children()) child->Object().ForEachComponentInChildren<T>(f, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->Parent())
            if (auto* c = t->Object().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    friend class ConstructionScope;
    explicit SceneObject(std::string name);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        for (auto* child : transform_.Children()) child->Object().CollectInChildren<T>(out, includeInactive);
    }

    void Attach(std::unique_ptr<Component> component);
    static void SetTypeId(Component& component, std::uint32_t id);
    /// Recomputes the in-hierarchy flag of this subtree and runs enable/disable hooks on changes.
    void RefreshActiveInHierarchy();
    /// Runs when the subtree became active: created hooks across it first, then enabled hooks.
    void ActivateSubtree();
    void CreateSubtree();
    void EnableSubtree();
    void DeactivateSubtree();

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool constructing_ = false;
    Scene* scene_ = nullptr;
    std::size_t engineIndex_ = 0;
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace engine
