#pragma once
#include "framework/core/InvokeOnAppLaunch.h"

namespace Corvel::Scripts::Systems::CreativeSystem {

/// The creative-capture service (marketing screenshots): a placeholder that starts at launch and
/// does nothing yet.
class CreativeManager {
public:
    static Core::LaunchInitialiser LaunchInitialiser() { return {"CreativeManager", &Initialize, {{"InputManager"}}}; }

private:
    static void Initialize() {}
};

} // namespace Corvel::Scripts::Systems::CreativeSystem
