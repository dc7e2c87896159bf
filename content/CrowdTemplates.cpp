/*
 * Hands the template registry two builders, one for a crowd unit and one for the burst shown when
 * a unit dies. Each builder makes a new object under the parent it is given and returns that
 * object's root. The unit's mesh, animator, logic and rig sit together on one object and are wired
 * by pointer.
 */
#include "content/Build.h"
#include "content/GameMeshes.h"
#include "content/Templates.h"
#include "content/UnitRig.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/render/MeshRenderer.h"
#include "game/crowds/Unit.h"

namespace Kestrun::Content {
using namespace Scripts::Systems::Crowds;

void RegisterCrowdTemplates() {
    engine::Template::Register(Templates::Unit, "Unit", [](engine::Transform* parent) {
        engine::SceneObject* root = Build::Object("Unit", parent);
        auto* renderer = root->AddComponent<engine::MeshRenderer>();
        renderer->mesh = GameMeshes::Character();
        renderer->shadowRadius = 0.36f;
        auto* animator = root->AddComponent<engine::Animator>();
        auto* unit = root->AddComponent<Unit>();
        unit->unitRenderer = renderer;
        unit->unitAnimator = animator;
        unit->animationMaxSpeed = 0.15f;
        // The rig gets the same animator and renderer as the unit, so both work on one figure.
        auto* rig = root->AddComponent<UnitRig>();
        rig->animator = animator;
        rig->renderer = renderer;
        return root;
    });
    engine::Template::Register(Templates::UnitDeathFx, "Unit Death Fx", [](engine::Transform* parent) {
        auto* fx = Build::Burst("Unit Death Fx", parent, 14, 0.22f, engine::Color::White(), 5.0f, 1.5f);
        // Long enough that a clash over in a few frames still shows who fell.
        auto d = fx->GetDefinition();
        d.lifetime = 0.9f;
        // A big clash overlaps dozens of bursts (up to 55 seen over the first 30 levels).
        d.maxParticles = 1024;
        // The definition was copied into a local, so the edits reach the effect only through this
        // call.
        fx->SetDefinition(d);
        return &fx->Owner();
    });
}

} // namespace Kestrun::Content
