/*
 * Builds a crowd on an existing object from the inside out: physics body, trigger and movement
 * first, then the crowd component, then the label, pop-up and circle that present it. The order
 * matters, because later pieces are handed pointers to earlier ones. The label and the circle are
 * children of the object, and the pop-up hangs below the label, so all of them follow the crowd as
 * it moves.
 */
#include "content/CrowdAssembly.h"

#include "content/Build.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/WorldText.h"
#include "game/crowds/Crowd.h"
#include "game/crowds/CrowdMovement.h"
#include "game/presentation/AdditionDisplay.h"
#include "game/presentation/CrowdCircle.h"
#include "game/presentation/UICrowdCountDisplay.h"

namespace Kestrun::Content {
using namespace Scripts::Systems::Crowds;

Crowd* AssembleCrowd(engine::SceneObject& object, std::shared_ptr<const CrowdColorsSettings> colors,
                     glm::vec2 movementSpeed, const std::string& tag) {
    object.SetTag(tag);
    auto* body = object.AddComponent<engine::RigidBody>();
    // Kinematic and without gravity, so forces leave the body alone and the movement component
    // that receives it below decides where it goes.
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    auto* volume = object.AddComponent<engine::SphereCollider>();
    volume->SetIsTrigger(true);
    volume->SetRadius(0.5f);
    auto* movement = object.AddComponent<CrowdMovement>();
    movement->crowdRigidbody = body;
    movement->movementSpeed = movementSpeed;
    auto* crowd = object.AddComponent<Crowd>();
    // The shared pointer is moved from here, so later code must read the colours through
    // crowd->colorSettings. It must not be null, as uiColor is read from it unchecked.
    crowd->colorSettings = std::move(colors);
    crowd->unitsVolume = volume;

    engine::SceneObject* label = Build::Object("Count", &object.GetTransform());
    auto* count = label->AddComponent<Scripts::UI::UICrowdCountDisplay>();
    count->crowd = crowd;
    count->offset = {0, 4.2f, 0};
    count->text = Build::FacingText(*label);
    count->text->size = 1.1f;
    count->text->backgroundPadding = 0.3f;
    count->back = count->text;

    // The "+N" pops up above the count, clear of it, and rises from there.
    engine::SceneObject* additionAnchor = Build::Object("Addition Anchor", &label->GetTransform(), {0, 1.9f, 0});
    engine::SceneObject* addition = Build::Object("Addition", &additionAnchor->GetTransform());
    auto* pop = addition->AddComponent<Scripts::UI::AdditionDisplay>();
    pop->crowd = crowd;
    pop->text = Build::FacingText(*addition);
    pop->text->size = 1.3f;
    pop->text->color = crowd->colorSettings->uiColor;
    pop->text->outlineColor = engine::Color(1, 1, 1, 0.9f);

    // Lifted 0.03 above the object's origin, so the disc does not share a plane with ground at
    // that height.
    auto* circleModel = Build::Model("Circle", &object.GetTransform(), engine::Meshes::Disc(), {0, 0.03f, 0}, {1, 1, 1},
                                     crowd->colorSettings->uiColor);
    circleModel->transparent = true;
    auto* circle = circleModel->Owner().AddComponent<Scripts::UI::CrowdCircle>();
    circle->crowd = crowd;
    circle->renderer = circleModel;
    // A wiped-out crowd's circle swells and is gone before it spreads over the road.
    circle->ease = engine::Ease::InOutQuad;
    circle->fadeEase = engine::Ease::OutExpo;
    return crowd;
}

} // namespace Kestrun::Content
