#pragma once
#include <ostream>
#include <string>
#include <vector>

/// The `road` verb: prints the roads of levels, one JSON object a line, drawn with the settings
/// from the assets as the game draws them.
///   road --level N          one level
///   road --from A --to B    every level from A to B, both included
/// `args` are the words after the program name (a leading "road" is optional). Levels are
/// 32-bit integers. Returns 0, or 2 after a one-line usage message on `err` for bad arguments.
int RunRoadCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
