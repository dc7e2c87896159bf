#pragma once
#include <ostream>

namespace kestrun_app {

struct CommandLine;

/// `kestrun play --headless ...`: plays levels with the bot and prints one JSON line per level.
int RunPlayCommand(CommandLine& commandLine, std::ostream& out, std::ostream& err);

} // namespace kestrun_app
