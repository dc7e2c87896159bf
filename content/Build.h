#pragma once
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"

namespace engine {
class Material;
class Mesh;
class MeshRenderer;
class SceneObject;
class Transform;
class WorldText;
class ParticleEffect;
} // namespace engine

/// Small helpers for authoring scene objects in code, as an editor would.
namespace Kestrun::Content::Build {

engine::SceneObject* Object(const std::string& name, engine::Transform* parent, const glm::vec3& localPosition = {});
/// A child drawing `mesh` with a shared material and a colour override.
engine::MeshRenderer* Model(const std::string& name, engine::Transform* parent, engine::Mesh* mesh,
                            const glm::vec3& localPosition, const glm::vec3& localScale, const engine::Color& color,
                            engine::Material* material = nullptr);
engine::WorldText* Label(const std::string& name, engine::Transform* parent, const glm::vec3& localPosition, float size,
                         const engine::Color& color);
/// A text on `object` that keeps its face to the main camera (count labels, pop-ups).
engine::WorldText* FacingText(engine::SceneObject& object);
/// A burst of particles (death puffs, impacts).
engine::ParticleEffect* Burst(const std::string& name, engine::Transform* parent, int count, float size,
                              const engine::Color& color, float speed = 4.0f, float gravity = 1.0f);
glm::quat Euler(float xDegrees, float yDegrees, float zDegrees);

} // namespace Kestrun::Content::Build
