#pragma once
#include <ostream>

namespace kestrun_app {

/// Flushes what a command printed. When the output could not be written (a full disk, a closed
/// pipe, /dev/full) it says so in one line on `err` and returns false: the command must then exit
/// non-zero, since whoever reads the output got less than was reported.
bool FlushOutput(std::ostream& out, std::ostream& err);

} // namespace kestrun_app
