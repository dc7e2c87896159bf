#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Float4.h"

namespace engine {

class SceneObject;

/// Placement of a scene object: local position, rotation and scale relative to its parent,
/// the ordered children, and the derived world placement. +X right, +Y up, +Z forward.
class alignas(64) Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return owner_; }

    glm::vec3 LocalPosition() const { return local_.position; }
    glm::quat LocalRotation() const { return local_.rotation; }
    glm::vec3 LocalScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& q);
    void SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q);
    void SetLocalScale(const glm::vec3& s);
    void SetLocalScale(float uniform) { SetLocalScale(glm::vec3(uniform)); }

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    /// Position() and Rotation() at once, looking at the parent once; returns PlacedAsLocal().
    bool GetPositionAndRotation(glm::vec3& position, glm::quat& rotation) const;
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

    /// Position() and Rotation() as rows of four floats (x, y, z and a fourth lane that is not part
    /// of the position; x, y, z, w), for an object placed by its local values whose rotation is
    /// read from them too: the usual moving object. For any other, false (and rows that mean
    /// nothing). A group of objects is read this way, worked on four at a time and written back by
    /// the SetLocalPositionAndRotation below.
    bool GetLocalPlacementRows(Float4& position, Float4& rotation) const;
    /// SetLocalPositionAndRotation from rows of four floats, the position's fourth lane ignored.
    void SetLocalPositionAndRotation(Float4 position, Float4 rotation);

    /// Asks for the one cache line a frame of movement reads and writes, ahead of its use.
    void Prefetch() const { __builtin_prefetch(&localToWorld_[3]); }

    /// Whether world and local placement coincide: no parent, or one placed exactly at the
    /// identity (then SetPosition(p) stores p itself as the local position).
    bool PlacedAsLocal() const;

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
    void MarkTreeDirty();
    void DetachFromParent();

    SceneObject& owner_;
    std::vector<Transform*> children_;
    glm::vec3 localScale_{1.0f};
    // Derived world placement, each recomputed on first use after a change here or above.
    mutable glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::quat inverseRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    // What a frame of movement reads and writes shares one cache line (the transform is aligned
    // to one): the matrix's last column (the world position), the parent, the stale flags and
    // the local position and rotation.
    alignas(16) mutable glm::mat4 localToWorld_{1.0f};
    Transform* parent_ = nullptr;
    // Which derived placements need working out again.
    struct Stale {
        bool matrix = true;
        bool inverse = true;
        bool rotation = true;
        bool inverseRotation = true;
        /// Every one of them, read in one go.
        bool All() const {
            std::uint32_t word;
            std::memcpy(&word, this, sizeof word);
            return word == 0x01010101u;
        }
    };
    static_assert(sizeof(Stale) == sizeof(std::uint32_t));
    mutable Stale stale_;
    // Whether the world placement is exactly the identity (this node and every ancestor at the
    // origin, unrotated, unscaled), refreshed with the matrix. Children of such a node, the usual
    // case for pooled objects under their holders, are placed by their local values unchanged.
    mutable bool identity_ = true;
    // The local position and rotation side by side, so that both are read and written as two
    // rows of four floats (the position's row runs into the rotation's first float).
    struct Local {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    static_assert(offsetof(Local, rotation) == sizeof(glm::vec3) && offsetof(glm::quat, x) == 0 &&
                  offsetof(glm::quat, w) == 3 * sizeof(float));
    Local local_;
    mutable glm::mat4 worldToLocal_{1.0f};

    bool IsIdentity() const;
    glm::vec3 PositionUnderParent() const;
    glm::quat RotationUnderParent() const;

    const glm::quat& InverseRotation() const;
};

// What every moving object reads and writes each frame is inline; the products with a parent's
// placement stay out of line.
inline void Transform::MarkDirty() {
    // A node with every cache stale has stale descendants already: a cache is only ever
    // refreshed together with the same (or the matrix) cache of every ancestor. An object moved
    // every frame and not read in between stops here.
    if (!stale_.All()) MarkTreeDirty();
}

inline void Transform::SetLocalPosition(const glm::vec3& p) {
    local_.position = p;
    MarkDirty();
}

inline void Transform::SetLocalRotation(const glm::quat& q) {
    local_.rotation = q;
    MarkDirty();
}

inline void Transform::SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    local_.position = p;
    local_.rotation = q;
    MarkDirty();
}

inline void Transform::SetLocalPositionAndRotation(Float4 position, Float4 rotation) {
    // The position's fourth lane lands on the rotation's first float, written right after.
    std::memcpy(static_cast<void*>(&local_), &position, sizeof position);
    std::memcpy(static_cast<void*>(&local_.rotation), &rotation, sizeof rotation);
    MarkDirty();
}

inline bool Transform::IsIdentity() const {
    if (stale_.matrix) LocalToWorld();
    return identity_;
}

inline bool Transform::PlacedAsLocal() const { return !parent_ || parent_->IsIdentity(); }

inline glm::vec3 Transform::Position() const {
    if (!stale_.matrix) return glm::vec3(localToWorld_[3]);
    return PlacedAsLocal() ? local_.position : PositionUnderParent();
}

inline glm::quat Transform::Rotation() const {
    if (!stale_.rotation) return rotation_;
    return PlacedAsLocal() ? local_.rotation : RotationUnderParent();
}

inline bool Transform::GetPositionAndRotation(glm::vec3& position, glm::quat& rotation) const {
    const bool local = PlacedAsLocal();
    position = !stale_.matrix ? glm::vec3(localToWorld_[3]) : local ? local_.position : PositionUnderParent();
    rotation = !stale_.rotation ? rotation_ : local ? local_.rotation : RotationUnderParent();
    return local;
}

inline bool Transform::GetLocalPlacementRows(Float4& position, Float4& rotation) const {
    // The same reads as GetPositionAndRotation's for such an object, made whatever the answer.
    const void* row = stale_.matrix ? static_cast<const void*>(&local_) : &localToWorld_[3];
    std::memcpy(&position, row, sizeof position);
    std::memcpy(&rotation, &local_.rotation, sizeof rotation);
    return stale_.rotation && PlacedAsLocal();
}

// The products with the parent's inverse placement are written here rather than behind a call,
// so the new placement never has to be put in memory to be handed over.
inline void Transform::SetPosition(const glm::vec3& p) {
    SetLocalPosition(PlacedAsLocal() ? p : glm::vec3(parent_->WorldToLocal() * glm::vec4(p, 1.0f)));
}

inline void Transform::SetRotation(const glm::quat& q) {
    if (PlacedAsLocal())
        SetLocalRotation(q);
    else
        SetLocalRotation(parent_->InverseRotation() * q);
}

inline void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    if (PlacedAsLocal())
        SetLocalPositionAndRotation(p, q);
    else
        SetLocalPositionAndRotation(glm::vec3(parent_->WorldToLocal() * glm::vec4(p, 1.0f)),
                                    parent_->InverseRotation() * q);
}

inline glm::vec3 Transform::Forward() const {
    // The rotation applied to +Z, written out: the terms of the general rotation that +Z zeroes
    // are left out, the rest summed in the same order.
    const glm::quat q = Rotation();
    return {2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)};
}

namespace detail {
/// LookRotation of (x, 0, z) with world up: a pure turn about +Y, whose quaternion (w, 0, y, 0)
/// is written to `w` and `y`. The half-way vector between +Z and the direction lies at half the
/// turn, so the quaternion is that vector normalised, with no basis to build. Its sign is the one
/// the general path's matrix conversion picks (w > 0 unless facing backwards, then y > 0). For a
/// float or a Float4 of directions (both sides are worked out and one picked, so every lane
/// gets the bits of a single turn).
template <class T>
void GroundTurn(T x, T z, T& w, T& y) {
    const T len = Sqrt(x * x + z * z);
    const auto ahead = z >= 0.0f;
    const T half = ahead ? len + z : len - z;
    const T inverse = 1.0f / Sqrt(2.0f * len * half);
    const auto still = len < 1e-6f;
    w = still ? Splat<T>(1.0f) : (ahead ? half : x) * inverse;
    y = still ? Splat<T>(0.0f) : (ahead ? x : half) * inverse;
}

inline glm::quat GroundLookRotation(float x, float z) {
    float w, y;
    GroundTurn(x, z, w, y);
    return glm::quat(w, 0.0f, y, 0.0f);
}

glm::quat AnyLookRotation(const glm::vec3& forward, const glm::vec3& up);
} // namespace detail

/// Rotation whose forward (+Z) axis points along `forward` with `up` as near as possible to +Y.
inline glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0)) {
    // A forward in the ground plane with world up, the common case (units and crowds turning on
    // the road), is a pure turn about +Y and much cheaper to build.
    if (forward.y == 0.0f && up == glm::vec3(0, 1, 0)) return detail::GroundLookRotation(forward.x, forward.z);
    return detail::AnyLookRotation(forward, up);
}

inline void Transform::SetForward(const glm::vec3& direction) {
    // Each branch hands its rotation straight on, so the common one never goes through memory.
    if (direction.y == 0.0f)
        SetRotation(detail::GroundLookRotation(direction.x, direction.z));
    else
        SetRotation(detail::AnyLookRotation(direction, glm::vec3(0, 1, 0)));
}

} // namespace engine
