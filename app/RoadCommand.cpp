#include "app/RoadCommand.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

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

constexpr const char* kUsage = "usage: kestrun road --level N | kestrun road --from A --to B";

std::optional<std::int32_t> ParseLevel(const std::string& text) {
    std::int32_t value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last) return std::nullopt;
    return value;
}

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

int RunRoadCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::size_t i = !args.empty() && args[0] == "road" ? 1 : 0;
    std::optional<std::int32_t> level, from, to;
    for (; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) break;
        std::optional<std::int32_t>* slot = args[i] == "--level" ? &level
                                            : args[i] == "--from" ? &from
                                            : args[i] == "--to"   ? &to
                                                                  : nullptr;
        if (!slot || slot->has_value()) break;
        *slot = ParseLevel(args[i + 1]);
        if (!slot->has_value()) break;
    }
    const bool consumedAll = i >= args.size();
    const bool single = level && !from && !to;
    const bool range = !level && from && to && *from <= *to;
    if (!consumedAll || !(single || range)) {
        err << kUsage << '\n';
        return 2;
    }

    const auto settings = engine::Resources::Load<Gameplay::GameSettings>("Game Settings");
    const auto& generation = settings->LevelGenerationSettings();
    const std::int64_t first = single ? *level : *from;
    const std::int64_t last = single ? *level : *to;
    // A 64-bit counter, so a range ending at the largest level stops instead of wrapping.
    for (std::int64_t n = first; n <= last; ++n) {
        const auto levelIndex = static_cast<std::int32_t>(n);
        WriteRoad(out, levelIndex, LevelGeneration::LevelGenerator::GenerateRoad(levelIndex, generation),
                  generation.TileLength());
    }
    out.flush();
    return 0;
}
