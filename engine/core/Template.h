#pragma once
#include <functional>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

class SceneObject;
class Transform;

/// A named builder registered by resource path; each instantiation builds one fresh object tree.
/// Its address is its identity (object pools key on it). The builder sets every field, as an
/// editor would have; the created and enabled hooks run once the whole tree exists.
class Template {
public:
    using Builder = std::function<SceneObject*(Transform* parent)>;

    Template(std::string name, Builder builder) : name_(std::move(name)), builder_(std::move(builder)) {}

    /// The name of the template's root object; pool holders are named after it.
    const std::string& Name() const { return name_; }

    SceneObject* Instantiate(Transform* parent = nullptr, bool active = true) const;
    SceneObject* Instantiate(const glm::vec3& position, const glm::quat& rotation, Transform* parent = nullptr) const;

    /// Registers a template under a resource path (the first registration of a path wins).
    static const Template* Register(const std::string& path, std::string name, Builder builder);
    /// The template at a path, or nullptr.
    static const Template* Find(const std::string& path);

private:
    std::string name_;
    Builder builder_;
};

/// While alive, new objects and components wait with their created/enabled hooks; the outermost
/// scope runs them for everything built inside it that is active.
class ConstructionScope {
public:
    ConstructionScope();
    ~ConstructionScope();
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;
};

} // namespace engine
