#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace kestrun_app {

/// `kestrun balance`: every level of a range worked out from its road and played headless by
/// each bot (in parallel processes), written as levels.jsonl, summary.json, charts and an
/// index.html into the output folder. `--compare A B` draws two earlier reports (or two asset
/// folders, played first) on one set of charts.
int RunBalanceCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace kestrun_app
