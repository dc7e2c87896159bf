/*
 * Derives world placement from each node's local position, rotation and scale by following the
 * parent links, and caches the matrices and rotations. Each cache has its own stale flag, so an
 * inverse, for example, is worked out only when asked for after a change. A change is passed down
 * to the children, whose world values rest on this node's. SetParent relinks the tree, converts
 * the local values if the world placement must stay, and refreshes the active state last.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkDirty();
}

void Transform::MarkTreeDirty() {
    stale_ = Stale{};
    for (auto* c : children_) c->MarkDirty();
}

namespace {
// The product of two placement matrices (bottom row 0 0 0 1), summed in the order the general
// product sums them; the terms it leaves out are the zeros of the bottom rows.
glm::mat4 AffineProduct(const glm::mat4& a, const glm::mat4& b) {
    glm::mat4 out;
    for (int c = 0; c < 3; ++c)
        out[c] = glm::vec4(glm::vec3(a[0]) * b[c][0] + glm::vec3(a[1]) * b[c][1] + glm::vec3(a[2]) * b[c][2], 0.0f);
    // The last column also adds a's translation: moving by (1, 0, 0) inside a parent moved by (5,
    // 0, 0) gives (6, 0, 0).
    out[3] = glm::vec4(
        glm::vec3(a[0]) * b[3][0] + glm::vec3(a[1]) * b[3][1] + glm::vec3(a[2]) * b[3][2] + glm::vec3(a[3]), 1.0f);
    return out;
}
} // namespace

const glm::mat4& Transform::LocalToWorld() const {
    if (stale_.matrix) {
        // Translation * rotation * scale, composed directly.
        const glm::mat3 r = glm::mat3_cast(local_.rotation);
        // Scaling the rotation's columns equals multiplying by a scale matrix on the right, so
        // scale acts along the node's own axes.
        glm::mat4 local(glm::vec4(r[0] * localScale_.x, 0.0f), glm::vec4(r[1] * localScale_.y, 0.0f),
                        glm::vec4(r[2] * localScale_.z, 0.0f), glm::vec4(local_.position, 1.0f));
        localToWorld_ = parent_ ? AffineProduct(parent_->LocalToWorld(), local) : local;
        // Must follow the line above, where the parent's LocalToWorld() also brings the parent's
        // identity_ up to date. The comparisons are exact, so a tiny offset already counts as not
        // identity.
        identity_ = (!parent_ || parent_->identity_) && local_.position == glm::vec3(0.0f) &&
                    local_.rotation == glm::quat(1, 0, 0, 0) && localScale_ == glm::vec3(1.0f);
        stale_.matrix = false;
    }
    return localToWorld_;
}

const glm::mat4& Transform::WorldToLocal() const {
    if (stale_.inverse) {
        worldToLocal_ = glm::inverse(LocalToWorld());
        stale_.inverse = false;
    }
    return worldToLocal_;
}

// Needs a parent. With the parent at (10, 0, 0) and scaled by 2, a local position of (3, 0, 0)
// gives (16, 0, 0).
glm::vec3 Transform::PositionUnderParent() const {
    // The position needs only the parent's matrix, not this node's rotation and scale.
    const glm::mat4& p = parent_->LocalToWorld();
    return glm::vec3(p[0]) * local_.position.x + glm::vec3(p[1]) * local_.position.y +
           glm::vec3(p[2]) * local_.position.z + glm::vec3(p[3]);
}

// Needs a parent, whose rotation is applied after the local one.
glm::quat Transform::RotationUnderParent() const {
    if (stale_.rotation) {
        rotation_ = parent_->Rotation() * local_.rotation;
        stale_.rotation = false;
    }
    return rotation_;
}

const glm::quat& Transform::InverseRotation() const {
    if (stale_.inverseRotation) {
        inverseRotation_ = glm::inverse(Rotation());
        stale_.inverseRotation = false;
    }
    return inverseRotation_;
}

// Multiplies the scales component by component up the chain and ignores rotations, so it can't
// express the skew a rotated child gets under an unevenly scaled parent.
glm::vec3 Transform::LossyScale() const { return parent_ ? parent_->LossyScale() * localScale_ : localScale_; }

glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }

void Transform::LookAt(const glm::vec3& worldPoint) { SetForward(worldPoint - Position()); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}

// Applies rotation alone, so unlike TransformPoint the result doesn't depend on position or scale.
glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// A node counts as a child of itself, which lets SetParent refuse the node itself as its parent as
// well as its descendants.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

// Searches below this node, depth first: a match deep under the first child wins over a direct
// second child of the same name.
Transform* Transform::Find(const std::string& name) const {
    for (auto* c : children_) {
        if (c->owner_.Name() == name) return c;
        if (auto* found = c->Find(name)) return found;
    }
    return nullptr;
}

// Changes only the links and keeps the siblings' order; marking caches stale and refreshing the
// active state are left to the caller.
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
    // World values are read before the links change, because they depend on the old parent.
    const glm::vec3 worldPos = Position();
    const glm::quat worldRot = Rotation();
    const glm::vec3 worldScale = LossyScale();
    Scene* formerScene = owner_.GetScene();

    DetachFromParent();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
    } else {
        // Only a root's scene_ counts, and a child's own may differ, as MarkPersistent sets it on
        // the root alone. Taking over the former root's scene keeps a part detached from a
        // persistent tree persistent.
        owner_.scene_ = formerScene;
    }
    stale_.matrix = false;
    MarkDirty();
    if (worldPositionStays) {
        if (parent_) {
            local_.position = glm::vec3(parent_->WorldToLocal() * glm::vec4(worldPos, 1.0f));
            local_.rotation = glm::inverse(parent_->Rotation()) * worldRot;
            const glm::vec3 ps = parent_->LossyScale();
            // Divides the parent's scale out: a world scale of 6 under a parent of 2 becomes 3.
            // Where the parent's scale is almost zero, the world value is kept to avoid the
            // division.
            auto safe = [](float w, float p) { return std::abs(p) > 1e-12f ? w / p : w; };
            localScale_ = {safe(worldScale.x, ps.x), safe(worldScale.y, ps.y), safe(worldScale.z, ps.z)};
        } else {
            local_.position = worldPos;
            local_.rotation = worldRot;
            localScale_ = worldScale;
        }
        stale_.matrix = false;
        MarkDirty();
    }
    // Comes last because it may run enabled or disabled hooks, which should find the new parent
    // and placement in place.
    owner_.RefreshActiveInHierarchy();
}

namespace detail {

// Builds a rotation that turns +Z to forward and +Y as near to up as it can. Forward (0, 0, 1)
// with up (0, 1, 0) gives right (1, 0, 0), hence no rotation; a near-zero forward gives the
// identity too.
glm::quat AnyLookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 f = forward / len;
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Up is parallel to forward or near zero here, so another axis replaces it. The 0.9 test
        // avoids Z when forward lies close to it, or this cross product could vanish too.
        const glm::vec3 alt = std::abs(f.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
        r = glm::cross(alt, f);
    }
    r = glm::normalize(r);
    // Recomputed from the other two axes, so up need not be perpendicular to forward.
    const glm::vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

} // namespace detail
} // namespace engine
