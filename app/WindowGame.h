#pragma once
#include <ostream>

namespace kestrun_app {

struct CommandLine;

/// `kestrun` alone: the game in a window, played with the mouse or fingers. Closing the window
/// or a quit signal first sends the go-to-background notice, so everything is saved.
int RunWindowGame(CommandLine& commandLine, std::ostream& out, std::ostream& err);

/// Whether a display is there to open a window on.
bool HasDisplay();
/// Seconds since this process started (from the kernel's start time).
double ProcessUptimeSeconds();

} // namespace kestrun_app
