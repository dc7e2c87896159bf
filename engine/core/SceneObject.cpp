#include "engine/core/SceneObject.h"

#include <deque>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace engine {

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name, Transform* parent) {
    Engine& engine = Engine::Current();
    auto object = std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
    SceneObject* raw = object.get();
    raw->scene_ = SceneManager::Active();
    engine.AddObject(std::move(object));
    if (engine.constructionDepth_ > 0) {
        raw->constructing_ = true;
        engine.constructed_.emplace_back(raw);
    }
    if (parent) {
        raw->transform_.SetParent(parent, false);
    }
    return raw;
}

void SceneObject::Destroy(SceneObject* object) {
    if (!object || !object->IsAlive() || object->destroyPending_) return;
    object->destroyPending_ = true;
    Engine::Current().QueueDestroy(*object, -1.0);
}

void SceneObject::Destroy(SceneObject* object, float seconds) {
    if (!object || !object->IsAlive() || object->destroyPending_) return;
    Engine& engine = Engine::Current();
    engine.QueueDestroy(*object, engine.Now() + seconds);
}

SceneObject* SceneObject::Find(const std::string& name) {
    for (auto& o : Engine::Current().Objects())
        if (o->Name() == name && !o->destroyPending_) return o.get();
    return nullptr;
}

namespace {
void CollectSubtree(SceneObject& o, std::vector<Ref<SceneObject>>& out) {
    out.emplace_back(&o);
    for (auto* child : o.GetTransform().Children()) CollectSubtree(child->Object(), out);
}

// The subtree lists of destroys in progress (hooks may destroy more, so they nest), kept for
// reuse: destroying pooled effects and tiles during play allocates nothing once warm.
class SubtreeList {
public:
    SubtreeList() {
        Lists& l = All();
        if (l.depth == l.lists.size()) l.lists.emplace_back().reserve(kRoom);
        list_ = &l.lists[l.depth++];
    }
    ~SubtreeList() {
        list_->clear();
        --All().depth;
    }
    SubtreeList(const SubtreeList&) = delete;
    SubtreeList& operator=(const SubtreeList&) = delete;
    std::vector<Ref<SceneObject>>& Get() { return *list_; }

private:
    // A road tile's subtree fits, so the first tile passed by does not grow the list.
    static constexpr std::size_t kRoom = 1024;
    // Destroys nest when a destroyed hook destroys more; the first levels are made with the program.
    static constexpr std::size_t kMadeAhead = 2;
    struct Lists {
        Lists() {
            for (std::size_t i = 0; i < kMadeAhead; ++i) lists.emplace_back().reserve(kRoom);
        }
        std::deque<std::vector<Ref<SceneObject>>> lists; // a deque: growing keeps the others in place
        std::size_t depth = 0;
    };
    static Lists& All() { return lists; }
    static Lists lists;
    std::vector<Ref<SceneObject>>* list_;
};
SubtreeList::Lists SubtreeList::lists;
} // namespace

void SceneObject::DestroyImmediate(SceneObject* object) {
    if (!object || !object->IsAlive()) return;
    Engine& engine = Engine::Current();
    SubtreeList lease;
    std::vector<Ref<SceneObject>>& subtree = lease.Get();
    CollectSubtree(*object, subtree);

    // Disabled hooks first (while everything still exists), then destroyed hooks.
    for (auto& ref : subtree) {
        SceneObject* o = ref.Get();
        if (!o) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->enabledCalled_) c->DoDisable();
        }
        o->activeInHierarchy_ = false;
    }
    for (auto& ref : subtree) {
        SceneObject* o = ref.Get();
        if (!o) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->destroyed_) continue;
            c->destroyed_ = true;
            engine.routines_.StopAll(c);
            if (c->awoken_) c->OnDestroyed();
        }
    }
    if (!object->IsAlive()) return;
    // Free leaves first so no parent outlives a child pointer. Hooks may have moved objects: each
    // doomed object leaves whatever parent it has now, and a child it gained meanwhile goes with it.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        SceneObject* o = it->Get();
        if (!o) continue;
        while (!o->transform_.children_.empty()) DestroyImmediate(&o->transform_.children_.back()->Object());
        o->transform_.DetachFromParent();
        for (auto& c : o->components_) {
            engine.UnregisterComponent(*c);
            c->ExpireLifeToken();
        }
        o->ExpireLifeToken();
        engine.RemoveObject(*o);
    }
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void SceneObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_.Parent();
    const bool now = activeSelf_ && (parent ? parent->Object().activeInHierarchy_ : true);
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now)
        ActivateSubtree();
    else
        DeactivateSubtree();
}

void SceneObject::ActivateSubtree() {
    // As after a construction: every newly active part is created before any is enabled, so an
    // enabled hook may rely on the rest of the subtree having run its created hook.
    CreateSubtree();
    EnableSubtree();
}

void SceneObject::CreateSubtree() {
    if (!constructing_) {
        for (std::size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
            Component* c = components_[i].get();
            if (c->awoken_ || c->destroyed_) continue;
            c->awoken_ = true;
            c->OnCreated();
        }
    }
    for (std::size_t i = 0; i < transform_.children_.size(); ++i) {
        SceneObject& child = transform_.children_[i]->Object();
        const bool childNow = child.activeSelf_ && activeInHierarchy_;
        if (childNow && !child.activeInHierarchy_) {
            child.activeInHierarchy_ = true;
            child.CreateSubtree();
        }
    }
}

void SceneObject::EnableSubtree() {
    if (!activeInHierarchy_) return;
    if (!constructing_) {
        for (std::size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
            Component* c = components_[i].get();
            if (c->awoken_ && c->enabled_ && !c->enabledCalled_ && !c->destroyed_) c->DoEnable();
        }
    }
    for (std::size_t i = 0; i < transform_.children_.size() && activeInHierarchy_; ++i)
        transform_.children_[i]->Object().EnableSubtree();
}

void SceneObject::DeactivateSubtree() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->enabledCalled_) c->DoDisable();
    }
    for (std::size_t i = 0; i < transform_.children_.size(); ++i) {
        SceneObject& child = transform_.children_[i]->Object();
        if (child.activeInHierarchy_) {
            child.activeInHierarchy_ = false;
            child.DeactivateSubtree();
        }
    }
}

void SceneObject::SetTypeId(Component& component, std::uint32_t id) { component.typeId_ = id; }

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->owner_ = this;
    components_.push_back(std::move(component));
    Engine::Current().RegisterComponent(*c);
    if (constructing_ || !activeInHierarchy_) return;
    c->awoken_ = true;
    c->OnCreated();
    if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy_ && !c->destroyed_) c->DoEnable();
}

void SceneObject::MarkPersistent() {
    Transform* root = transform_.Root();
    root->Object().scene_ = SceneManager::Persistent();
}

bool SceneObject::IsPersistent() const { return GetScene() == SceneManager::Persistent(); }

Scene* SceneObject::GetScene() const {
    const Transform* t = &transform_;
    while (t->Parent()) t = t->Parent();
    return t->Object().scene_;
}

} // namespace engine
