#pragma once
#include <ostream>

namespace kestrun_app {

struct CommandLine;

/// `kestrun preview --level N [--path best|greedy|none] --out FILE.png`: a picture of the whole
/// road of a level, or with `--from A --to B` a contact sheet of many levels, written as a PNG.
int RunPreviewCommand(CommandLine& commandLine, std::ostream& out, std::ostream& err);

} // namespace kestrun_app
