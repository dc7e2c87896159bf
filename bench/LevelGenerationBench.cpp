// How long drawing roads takes: the game draws one per level start, the road verb one per line.
#include <benchmark/benchmark.h>

#include <sstream>

#include "app/RoadCommand.h"
#include "game/level/LevelGenerator.h"

namespace {
using namespace Kestrun::Scripts::Systems::LevelGeneration;

void GenerateRoad(benchmark::State& state) {
    const LevelGenerationSettings settings;
    std::int32_t level = 1;
    for (auto _ : state) {
        Road road = LevelGenerator::GenerateRoad(level++, settings);
        benchmark::DoNotOptimize(road.tiles.data());
    }
}
BENCHMARK(GenerateRoad);

void RoadCommandThousandLevels(benchmark::State& state) {
    for (auto _ : state) {
        std::ostringstream out, err;
        RunRoadCommand({"road", "--from", "1", "--to", "1000"}, out, err);
        benchmark::DoNotOptimize(out.str().size());
    }
}
BENCHMARK(RoadCommandThousandLevels)->Unit(benchmark::kMillisecond);
} // namespace
