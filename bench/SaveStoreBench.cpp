// What a save costs now that every change is written through: one atomic write (temporary, sync,
// previous copy, rename, folder sync) of a store the size the game keeps.
#include "engine/save/SaveStore.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

fs::path BenchFolder(const char* name) {
    return fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
}

// One changed value of a store of the game's size (about a dozen keys).
void BM_SaveStoreWrite(benchmark::State& state) {
    const fs::path folder = BenchFolder("kestrun-bench-store");
    fs::remove_all(folder);
    {
        engine::SaveStore store(folder.string());
        for (int k = 0; k < 12; ++k) store.SetInt("key" + std::to_string(k), k);
        std::int32_t v = 0;
        for (auto _ : state) store.SetInt("crntlvl", ++v);
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_SaveStoreWrite)->Unit(benchmark::kMicrosecond);

} // namespace
