#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& q) {
    localRotation_ = q;
    MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkDirty();
}

void Transform::MarkDirty() {
    // A dirty node's descendants are all dirty already.
    if (dirty_) return;
    dirty_ = true;
    for (auto* c : children_) c->MarkDirty();
}

const glm::mat4& Transform::LocalToWorld() const {
    if (dirty_) {
        glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1.0f), localScale_);
        localToWorld_ = parent_ ? parent_->LocalToWorld() * local : local;
        dirty_ = false;
    }
    return localToWorld_;
}

glm::mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

glm::vec3 Transform::Position() const { return glm::vec3(LocalToWorld()[3]); }

glm::quat Transform::Rotation() const { return parent_ ? parent_->Rotation() * localRotation_ : localRotation_; }

glm::vec3 Transform::LossyScale() const { return parent_ ? parent_->LossyScale() * localScale_ : localScale_; }

void Transform::SetPosition(const glm::vec3& p) {
    if (!parent_) {
        SetLocalPosition(p);
        return;
    }
    SetLocalPosition(glm::vec3(parent_->WorldToLocal() * glm::vec4(p, 1.0f)));
}

void Transform::SetRotation(const glm::quat& q) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetPosition(p);
    SetRotation(q);
}

glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }

void Transform::SetForward(const glm::vec3& direction) { SetRotation(LookRotation(direction)); }

void Transform::LookAt(const glm::vec3& worldPoint) { SetForward(worldPoint - Position()); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

Transform* Transform::Find(const std::string& name) const {
    for (auto* c : children_) {
        if (c->owner_.Name() == name) return c;
        if (auto* found = c->Find(name)) return found;
    }
    return nullptr;
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("Cannot parent " + owner_.Name() + " under its own descendant " + parent->owner_.Name());
        return;
    }
    const glm::vec3 worldPos = Position();
    const glm::quat worldRot = Rotation();
    const glm::vec3 worldScale = LossyScale();
    Scene* formerScene = owner_.GetScene();

    DetachFromParent();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
    } else {
        owner_.scene_ = formerScene;
    }
    dirty_ = false;
    MarkDirty();
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = glm::vec3(parent_->WorldToLocal() * glm::vec4(worldPos, 1.0f));
            localRotation_ = glm::inverse(parent_->Rotation()) * worldRot;
            const glm::vec3 ps = parent_->LossyScale();
            auto safe = [](float w, float p) { return std::abs(p) > 1e-12f ? w / p : w; };
            localScale_ = {safe(worldScale.x, ps.x), safe(worldScale.y, ps.y), safe(worldScale.z, ps.z)};
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
        dirty_ = false;
        MarkDirty();
    }
    owner_.RefreshActiveInHierarchy();
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 f = forward / len;
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        const glm::vec3 alt = std::abs(f.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
        r = glm::cross(alt, f);
    }
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

} // namespace engine
