/*
 * Holds at most one inactive copy together with the template it came from. Take hands it out only
 * if that template matches and the copy still lives; otherwise it discards the copy and builds a
 * new one on the spot.
 */
#include "engine/core/PreparedInstance.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"

namespace engine {

void PreparedInstance::Prepare(const Template* original) {
    Discard();
    if (!original) return;
    prepared_ = Ref<SceneObject>(original->Instantiate(nullptr, false));
    original_ = original;
}

SceneObject* PreparedInstance::Take(const Template* original, const glm::vec3& position, const glm::quat& rotation) {
    SceneObject* object = prepared_.Get();
    if (!object || original_ != original || object->IsDestroyPending()) {
        Discard();
        return original ? original->Instantiate(position, rotation) : nullptr;
    }
    // The slot is emptied before the activation, so hooks that run there find it free to prepare
    // again.
    prepared_.Reset();
    original_ = nullptr;
    // Placed while still inactive, so the hooks already see the final position.
    object->GetTransform().SetPositionAndRotation(position, rotation);
    object->SetActive(true);
    return object;
}

SceneObject* PreparedInstance::Take(const Template* original) {
    SceneObject* object = prepared_.Get();
    if (!object || original_ != original || object->IsDestroyPending()) {
        Discard();
        return original ? original->Instantiate() : nullptr;
    }
    prepared_.Reset();
    original_ = nullptr;
    object->SetActive(true);
    return object;
}

void PreparedInstance::Discard() {
    // The reference reads as empty if something else has destroyed the copy, so only a living one
    // is destroyed here.
    if (SceneObject* object = prepared_.Get()) SceneObject::Destroy(object);
    prepared_.Reset();
    original_ = nullptr;
}

} // namespace engine
