/*
 * Each helper creates a scene object, places it through its local transform, attaches one drawing
 * component and returns that component, so a test can go on adjusting it.
 */
#pragma once
// Drawable objects for the renderer's tests, made as a builder would author them.
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/WorldText.h"

namespace testsupport {

inline engine::MeshRenderer* AddRenderer(const std::string& name, engine::Mesh* mesh, engine::Material* material,
                                         const glm::vec3& position, const glm::vec3& scale = glm::vec3(1.0f),
                                         engine::Transform* parent = nullptr) {
    auto* object = engine::SceneObject::Create(name, parent);
    // Position and scale are relative to `parent`: (1, 0, 0) under an unrotated, unscaled parent
    // at (5, 0, 0) lands at (6, 0, 0).
    object->GetTransform().SetLocalPosition(position);
    object->GetTransform().SetLocalScale(scale);
    auto* r = object->AddComponent<engine::MeshRenderer>();
    r->mesh = mesh;
    r->material = material;
    return r;
}

inline engine::WorldText* AddLabel(const std::string& text, const glm::vec3& position, float size, bool faceCamera) {
    // Text "Hi" gives the name "Label Hi", so labels with equal text ask for the same name.
    auto* object = engine::SceneObject::Create("Label " + text);
    object->GetTransform().SetLocalPosition(position);
    auto* t = object->AddComponent<engine::WorldText>();
    t->text = text;
    t->size = size;
    t->faceCamera = faceCamera;
    return t;
}

} // namespace testsupport
