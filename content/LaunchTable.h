#pragma once
#include <vector>

#include "framework/core/InvokeOnAppLaunch.h"

namespace Kestrun::Content {

/// The program's launch initialisers, in the order their classes are declared.
std::vector<Corvel::Scripts::Core::LaunchInitialiser> LaunchInitialisers();

} // namespace Kestrun::Content
