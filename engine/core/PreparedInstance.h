#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Object.h"

namespace engine {

class SceneObject;
class Template;

/// One copy of a template built ahead, inactive, so that bringing it in during play (a tile as
/// the crowd nears it, shattered pieces when the giant dies) only places and activates it instead
/// of building it on the heap mid-frame. Its created and enabled hooks still run when it is taken.
class PreparedInstance {
public:
    /// Builds the inactive copy (dropping one prepared before and not taken).
    void Prepare(const Template* original);
    /// The prepared copy placed at the world position and rotation and activated; without one
    /// (never prepared, or already taken) a copy of `original` built there, as Instantiate would.
    SceneObject* Take(const Template* original, const glm::vec3& position, const glm::quat& rotation);
    /// The same, left where the template builds it (as Instantiate() would).
    SceneObject* Take(const Template* original);
    /// Destroys the prepared copy if it was never taken.
    void Discard();
    bool IsPrepared() const { return static_cast<bool>(prepared_); }
    /// The prepared copy, still inactive (nullptr when none).
    SceneObject* Object() const { return prepared_.Get(); }

private:
    Ref<SceneObject> prepared_;
    const Template* original_ = nullptr;
};

} // namespace engine
