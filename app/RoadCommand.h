#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace kestrun_app {
struct CommandLine;

/// The `road` verb: prints the roads of levels, one JSON object a line, drawn with the settings
/// from the assets as the game draws them.
///   road --level N          one level
///   road --from A --to B    every level from A to B, both included
/// Levels are 32-bit whole numbers. Returns 0; 2 after a one-line usage message on `err` for bad
/// arguments; 1 after a one-line message when the output could not be written.
int RunRoadCommand(CommandLine& commandLine, std::ostream& out, std::ostream& err);
} // namespace kestrun_app

/// The same from the words after the program name (a leading "road" is optional).
int RunRoadCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
