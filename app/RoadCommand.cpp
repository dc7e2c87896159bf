/*
 * Generates the roads of one level or a range and prints each as one line of JSON, without
 * starting a game. The content is registered before the settings are loaded, and those settings
 * feed the generator for each level. Output is written as it is produced, and a failed stream ends
 * the loop and becomes status 1 through the final flush. The overload taking words only parses
 * them and hands over to the main one.
 */
#include "app/RoadCommand.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "app/CommandLine.h"
#include "app/CommandOutput.h"
#include "content/Program.h"
#include "engine/core/FloatText.h"
#include "engine/resources/Resources.h"
#include "game/flow/GameSettings.h"
#include "game/level/EnemyTile.h"
#include "game/level/LevelGenerator.h"
#include "game/level/WallTile.h"

namespace {
using namespace Kestrun::Scripts::Systems;
using LevelGeneration::Road;
using LevelGeneration::TileType;

void WriteNumber(std::ostream& out, float value) {
    if (!std::isfinite(value)) {
        out << "null";
        return;
    }
    if (std::trunc(value) == value && std::fabs(value) < 1e15f) {
        out << static_cast<long long>(value);
        return;
    }
    out << engine::FloatText::Shortest(value);
}

// The finish point is the tile count times the tile length: 12 tiles of length 10 give 120. Tiles
// that are neither gates nor enemies carry only their type.
void WriteRoad(std::ostream& out, std::int32_t level, const Road& road, float tileLength) {
    out << "{\"level\":" << level << ",\"finishPoint\":";
    WriteNumber(out, tileLength * static_cast<float>(road.tiles.size()));
    out << ",\"tiles\":[";
    bool first = true;
    for (const auto& tile : road.tiles) {
        if (!first) out << ',';
        first = false;
        out << "{\"type\":\"" << LevelGeneration::TileTypeName(tile->type) << '"';
        if (const auto* walls = dynamic_cast<const LevelGeneration::WallTile*>(tile.get())) {
            out << ",\"gates\":[\"" << walls->Walls()[0]->GetDisplayString() << "\",\""
                << walls->Walls()[1]->GetDisplayString() << "\"]";
        } else if (const auto* enemy = dynamic_cast<const LevelGeneration::EnemyTile*>(tile.get())) {
            out << ",\"unitCount\":" << enemy->UnitCount();
        }
        out << '}';
    }
    out << "]}\n";
}
} // namespace

namespace kestrun_app {

int RunRoadCommand(CommandLine& cl, std::ostream& out, std::ostream& err) {
    const std::optional<std::int32_t> level = cl.Int("--level"), from = cl.Int("--from"), to = cl.Int("--to");
    const bool single = level && !from && !to;
    // The order of the tests matters: both ends are known to be present before they are compared.
    const bool range = !level && from && to && *from <= *to;
    // Parse errors take precedence over the usage hint, and only the first is shown.
    if (!cl.errors.empty() || !(single || range)) {
        err << "kestrun: "
            << (cl.errors.empty() ? "road needs --level N, or --from A --to B with A <= B" : cl.errors.front())
            << " -- " << Usage("road") << '\n';
        return 2;
    }

    // The settings name templates; with them registered they read as the game reads them, silently.
    Kestrun::Content::Program::RegisterContent();
    const auto settings = engine::Resources::Load<Gameplay::GameSettings>("Game Settings");
    const auto& generation = settings->LevelGenerationSettings();
    const std::int64_t first = single ? *level : *from;
    const std::int64_t last = single ? *level : *to;
    // A 64-bit counter, so a range ending at the largest level stops instead of wrapping.
    for (std::int64_t n = first; n <= last; ++n) {
        // Both ends came from 32-bit values, so narrowing back loses nothing.
        const auto levelIndex = static_cast<std::int32_t>(n);
        WriteRoad(out, levelIndex, LevelGeneration::LevelGenerator::GenerateRoad(levelIndex, generation),
                  generation.TileLength());
        if (!out) break; // the output is gone: drawing on would only hide that
    }
    return FlushOutput(out, err) ? 0 : 1;
}

} // namespace kestrun_app

// Puts the verb in front when it is missing, as in "--level 3", before parsing. An empty list
// becomes just "road" and ends in the usage message.
int RunRoadCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> words = args;
    if (words.empty() || words[0] != "road") words.insert(words.begin(), "road");
    auto cl = kestrun_app::CommandLine::Parse(words);
    return kestrun_app::RunRoadCommand(cl, out, err);
}
