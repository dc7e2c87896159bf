#pragma once
#include <string>

namespace Kestrun::Content {

/// Start-up of the whole program: registers the authored templates and scenes, runs the
/// framework's bootstrap against the save store, then loads the game scene.
class Program {
public:
    static constexpr const char* GameScene = "Game";

    /// Registers every template and scene builder (idempotent).
    static void RegisterContent();
    /// Opens the save store in `dataDirectory` (empty: the user's data folder), runs the bootstrap.
    static void Boot(const std::string& dataDirectory = {});
    /// Loads the game scene.
    static void EnterGameScene();
    /// Brings every static service back to "never used" (tests, or before a second boot).
    static void ResetServices();
};

} // namespace Kestrun::Content
