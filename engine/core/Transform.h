#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class SceneObject;

/// Placement of a scene object: local position, rotation and scale relative to its parent,
/// the ordered children, and the derived world placement. +X right, +Y up, +Z forward.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return owner_; }

    glm::vec3 LocalPosition() const { return localPosition_; }
    glm::quat LocalRotation() const { return localRotation_; }
    glm::vec3 LocalScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& q);
    void SetLocalScale(const glm::vec3& s);
    void SetLocalScale(float uniform) { SetLocalScale(glm::vec3(uniform)); }

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    /// World scale, ignoring any skew the hierarchy may introduce.
    glm::vec3 LossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;
    /// Turns so the forward axis points along `direction` (world up kept as up where possible).
    void SetForward(const glm::vec3& direction);
    void LookAt(const glm::vec3& worldPoint);

    const glm::mat4& LocalToWorld() const;
    const glm::mat4& WorldToLocal() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;

    Transform* Parent() const { return parent_; }
    /// Re-parents; with `worldPositionStays` the world placement is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t ChildCount() const { return children_.size(); }
    Transform* Child(std::size_t i) const { return children_[i]; }
    const std::vector<Transform*>& Children() const { return children_; }
    Transform* Root();
    bool IsChildOf(const Transform& ancestor) const;
    /// First descendant (depth first) with this name, or nullptr.
    Transform* Find(const std::string& name) const;

private:
    friend class SceneObject;
    void MarkDirty();
    void DetachFromParent();

    SceneObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    // Derived world placement, each recomputed on first use after a change here or above.
    mutable glm::mat4 localToWorld_{1.0f};
    mutable glm::mat4 worldToLocal_{1.0f};
    mutable glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::quat inverseRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool dirty_ = true;
    mutable bool inverseDirty_ = true;
    mutable bool rotationDirty_ = true;
    mutable bool inverseRotationDirty_ = true;
    // Whether the world placement is exactly the identity (this node and every ancestor at the
    // origin, unrotated, unscaled), refreshed with the matrix. Children of such a node, the usual
    // case for pooled objects under their holders, are placed by their local values unchanged.
    mutable bool identity_ = true;

    bool IsIdentity() const;
    /// Whether world and local placement coincide: no parent, or an identity one.
    bool PlacedAsLocal() const;

    const glm::quat& InverseRotation() const;
};

/// Rotation whose forward (+Z) axis points along `forward` with `up` as near as possible to +Y.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

} // namespace engine
