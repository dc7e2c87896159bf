#pragma once
#include <memory>
#include <string>

#include <glm/vec2.hpp>

namespace engine {
class SceneObject;
}
namespace Kestrun::Scripts::Systems::Crowds {
class Crowd;
class CrowdColorsSettings;
} // namespace Kestrun::Scripts::Systems::Crowds

namespace Kestrun::Content {

/// Puts a crowd on an object: the crowd with its colours, its trigger volume, a kinematic body
/// moved by a crowd movement, the count label above it and the circle under it.
Scripts::Systems::Crowds::Crowd* AssembleCrowd(
    engine::SceneObject& object, std::shared_ptr<const Scripts::Systems::Crowds::CrowdColorsSettings> colors,
    glm::vec2 movementSpeed, const std::string& tag);

} // namespace Kestrun::Content
