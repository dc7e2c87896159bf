#pragma once
#include <string>
#include <vector>

namespace Corvel::Scripts::Core {

/// The mark on a launch initialiser: the classes whose initialiser must run first.
struct InvokeOnAppLaunch {
    std::vector<std::string> Dependencies;
};

/// One collected launch initialiser: its declaring class, the function and its mark.
struct LaunchInitialiser {
    std::string className;
    void (*function)() = nullptr;
    InvokeOnAppLaunch mark;
};

} // namespace Corvel::Scripts::Core
