/*
 * Keeps a SaveBatch open for as long as the pause notice is handled.
 */
#include "app/PauseAndSave.h"

#include "engine/core/Engine.h"
#include "engine/save/SaveBatch.h"

namespace kestrun_app {

void PauseAndSave(engine::Engine& engine) {
    engine::SaveBatch batch;
    engine.SendApplicationPause(true);
}

} // namespace kestrun_app
