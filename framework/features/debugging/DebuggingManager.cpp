/*
 * Builds two developer overlays from templates and hands them to a gesture component.
 * InitializeDebuggers runs in a fixed order: register the templates, instantiate and keep each
 * overlay, then create the component and give it both pointers. The static references are what the
 * accessors return, and Reset empties all three.
 */
#include "framework/features/debugging/DebuggingManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Statics.h"
#include "engine/core/Template.h"
#include "engine/debug/DebugConsoleOverlay.h"
#include "engine/debug/FrameRateCounter.h"
#include "framework/core/CorvelCore.h"
#include "framework/features/debugging/DebuggingManagerBehaviour.h"

namespace Corvel::Scripts::Systems::DebuggingSystem {

void DebuggingManager::RegisterTemplates() {
    engine::Template::Register(DebugConsoleTemplate, "Debug Console", [](engine::Transform* parent) {
        // The component goes on the root that is returned, because InitializeDebuggers looks for
        // it there with GetComponent.
        auto* root = engine::SceneObject::Create("Debug Console", parent);
        root->AddComponent<engine::DebugConsoleOverlay>();
        return root;
    });
    engine::Template::Register(FrameRateCounterTemplate, "Frame Rate Counter", [](engine::Transform* parent) {
        auto* root = engine::SceneObject::Create("Frame Rate Counter", parent);
        root->AddComponent<engine::FrameRateCounter>();
        return root;
    });
}

void DebuggingManager::Reset() {
    debugConsole.Reset();
    frameRateCounter.Reset();
    behaviour.Reset();
}

void DebuggingManager::InitializeDebuggers() {
    engine::Statics::Register(&DebuggingManager::Reset);
    // With logging off the method ends before any overlay is created, so the references are left
    // as they were and accessors can return null.
    if (!engine::Log::IsEnabled()) return;
    RegisterTemplates();
    // Overlays, like the services' holder, live for the whole process.
    if (auto* console = engine::Template::Find(DebugConsoleTemplate)->Instantiate()) {
        console->MarkPersistent();
        debugConsole = console->GetComponent<engine::DebugConsoleOverlay>();
    }
    if (auto* counter = engine::Template::Find(FrameRateCounterTemplate)->Instantiate()) {
        counter->MarkPersistent();
        frameRateCounter = counter->GetComponent<engine::FrameRateCounter>();
    }
    behaviour = Core::CorvelCore::InitializeManagerBehaviour<DebuggingManagerBehaviour>();
    // Comes last because it needs both overlays; a pointer can be null if its template produced no
    // object.
    behaviour->SetOverlays(debugConsole.Get(), frameRateCounter.Get());
}

} // namespace Corvel::Scripts::Systems::DebuggingSystem
