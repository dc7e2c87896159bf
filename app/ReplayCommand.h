#pragma once
#include <ostream>

namespace kestrun_app {

struct CommandLine;

/// `kestrun replay FILE [--headless | --window] [--out FILE.png --at SECONDS]`: plays a recorded
/// journal back, prints the JSON line of each level as `play` does, then one line with the final
/// state and its hash.
int RunReplayCommand(CommandLine& commandLine, std::ostream& out, std::ostream& err);

} // namespace kestrun_app
