/*
 * Subscribes to the click event of a button on the same object when created, plays the clip
 * through the sound service on each click, and unsubscribes when destroyed.
 */
#include "framework/features/audio/ButtonAudioController.h"

#include "engine/ui/ClickEventSource.h"
#include "framework/features/audio/AudioManager.h"

namespace Corvel::Scripts::UI {
namespace {
engine::ClickEventSource* AsButton(engine::Component* c) { return dynamic_cast<engine::ClickEventSource*>(c); }
} // namespace

void ButtonAudioController::OnCreated() {
    auto* button = GetComponent<engine::ClickEventSource>();
    // Without a button thisButton stays empty, and OnDestroyed then has nothing to remove.
    if (!button) return;
    thisButton = dynamic_cast<engine::Component*>(button);
    button->OnClickEvent().Add(this, &ButtonAudioController::PlaySfx);
}

void ButtonAudioController::OnDestroyed() {
    // The button may outlive this controller; it must not call into a dead one.
    if (auto* button = AsButton(thisButton.Get())) button->OnClickEvent().Remove(this, &ButtonAudioController::PlaySfx);
}

// Muting and a null clip are handled further on, in AudioManagerBehaviour::PlayOneShot.
void ButtonAudioController::PlaySfx() { Systems::AudioSystem::AudioManager::PlaySfx(sfx, 1.0f); }

} // namespace Corvel::Scripts::UI
