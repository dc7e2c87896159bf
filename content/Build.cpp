/*
 * Builds scene objects from code. Object creates and places a bare one under its parent; Model,
 * Label and Burst start from it, add one component and return that component, so the caller can go
 * on adjusting it. FacingText differs in taking an object that already exists.
 */
#include "content/Build.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/ParticleEffect.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/WorldText.h"
#include "game/presentation/AlignmentView.h"

namespace Kestrun::Content::Build {

engine::SceneObject* Object(const std::string& name, engine::Transform* parent, const glm::vec3& localPosition) {
    engine::SceneObject* o = engine::SceneObject::Create(name, parent);
    o->GetTransform().SetLocalPosition(localPosition);
    return o;
}

// The colour is set on the renderer rather than on the material, so models sharing one material
// can still differ in colour.
engine::MeshRenderer* Model(const std::string& name, engine::Transform* parent, engine::Mesh* mesh,
                            const glm::vec3& localPosition, const glm::vec3& localScale, const engine::Color& color,
                            engine::Material* material) {
    engine::SceneObject* o = Object(name, parent, localPosition);
    o->GetTransform().SetLocalScale(localScale);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh = mesh;
    r->material = material;
    // Looked up on the first call and reused by later ones.
    static const int BaseColor = engine::PropertyToId("_BaseColor");
    r->SetColor(BaseColor, color);
    // Decided from the alpha passed in: 1 stays opaque, 0.5 is marked transparent.
    r->transparent = color.a < 1.0f;
    return r;
}

engine::WorldText* FacingText(engine::SceneObject& object) {
    auto* t = object.AddComponent<engine::WorldText>();
    // The scene carries the turn, so the renderer only reads placement.
    t->faceCamera = false;
    object.AddComponent<Scripts::UI::AlignmentView>();
    return t;
}

engine::WorldText* Label(const std::string& name, engine::Transform* parent, const glm::vec3& localPosition, float size,
                         const engine::Color& color) {
    engine::SceneObject* o = Object(name, parent, localPosition);
    auto* t = o->AddComponent<engine::WorldText>();
    t->size = size;
    t->color = color;
    t->outlineColor = engine::Color(0.1f, 0.1f, 0.15f, 0.9f);
    return t;
}

engine::ParticleEffect* Burst(const std::string& name, engine::Transform* parent, int count, float size,
                              const engine::Color& color, float speed, float gravity) {
    engine::SceneObject* o = Object(name, parent);
    auto* fx = o->AddComponent<engine::ParticleEffect>();
    engine::ParticleEffect::Definition d;
    d.count = count;
    d.size = size;
    d.lifetime = 0.6f;
    // Speeds range from half the given value up to all of it, so a speed of 4 gives 2 to 4.
    d.minSpeed = speed * 0.5f;
    d.maxSpeed = speed;
    d.gravityModifier = gravity;
    d.startColor = color;
    fx->SetDefinition(d);
    return fx;
}

// Angles are in degrees. The rightmost factor acts first, so the order matters: Euler(90, 90, 0)
// tips (0, 0, 1) to (0, -1, 0) about x, and the y turn then leaves it there.
glm::quat Euler(float x, float y, float z) {
    // Applied z, then x, then y, as editors show rotations.
    return glm::angleAxis(glm::radians(y), glm::vec3(0, 1, 0)) * glm::angleAxis(glm::radians(x), glm::vec3(1, 0, 0)) *
           glm::angleAxis(glm::radians(z), glm::vec3(0, 0, 1));
}

} // namespace Kestrun::Content::Build
