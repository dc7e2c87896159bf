#pragma once
#include <ostream>

namespace kestrun_app {

struct CommandLine;

/// `kestrun screenshot ... --out FILE.png`: plays T seconds headless with the bot, renders that
/// frame offscreen and writes it as a PNG.
int RunScreenshotCommand(CommandLine& commandLine, std::ostream& out, std::ostream& err);

} // namespace kestrun_app
