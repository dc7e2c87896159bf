#pragma once

namespace engine {
class Engine;
}

namespace kestrun_app {

/// Tells the game the application goes away (to the background, or closing), as
/// Engine::SendApplicationPause(true) does, with what the services save on it (the time, the
/// balances) reaching the disk in one durable write before it returns instead of one each.
void PauseAndSave(engine::Engine& engine);

} // namespace kestrun_app
