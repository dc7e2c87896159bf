// Cold start of the game itself: wall time from spawning `kestrun --first-frame` to its saying the first
// frame is presented (the line is flushed right after the swap; what follows is not counted). Every launch
// is a fresh process; the OS file cache is warm after the untimed launches that start each case.
//   first launch: a new data folder each time (the services write their defaults); later launch: one folder
//   shader cache warm: Mesa's on-disk cache filled by those launches; cold: emptied before every launch
// KESTRUN_BINARY=PATH times another build of the game instead. Needs a display: run it under Xvfb.
//   Xvfb :81 -screen 0 1080x1920x24 &
//   DISPLAY=:81 taskset -c 5,6 ./build/release/cold_start_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
namespace fs = std::filesystem;

constexpr const char* kPresented = "first frame presented";
constexpr int kWarmUpLaunches = 3;

/// One launch; the seconds until the line came, or a negative number when it never did.
double Launch(const std::string& dataDirectory, const std::string& shaderCache) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("MESA_SHADER_CACHE", 0) != 0) env.emplace_back(*e);
    env.push_back("MESA_SHADER_CACHE_DIR=" + shaderCache);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const char* other = std::getenv("KESTRUN_BINARY");
    std::string binary = other && *other ? other : KESTRUN_BINARY;
    std::string flag = "--first-frame", dataFlag = "--data-dir", data = dataDirectory;
    char* argv[] = {binary.data(), flag.data(), dataFlag.data(), data.data(), nullptr};

    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    double seconds = -1;
    if (spawned == 0) {
        std::string text;
        char buffer[512];
        ssize_t n = 0;
        while (seconds < 0 && (n = read(out[0], buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
            if (text.find(kPresented) != std::string::npos)
                seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }
    close(out[0]);
    return seconds;
}

/// The folders of one case, kept over its repetitions: warmed up once, removed at exit.
struct Folders {
    fs::path root;
    int launches = 0;
    bool warm = false;
    ~Folders() {
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);
    }
};

void ColdStart(benchmark::State& state, bool firstLaunch, bool shaderCacheWarm) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("needs a display (run under Xvfb with DISPLAY set)");
        return;
    }
    static Folders cases[2][2];
    Folders& folders = cases[firstLaunch][shaderCacheWarm];
    if (folders.root.empty())
        folders.root = fs::temp_directory_path() / ("kestrun-cold-start-" + std::to_string(getpid()) + "-" +
                                                    std::to_string(firstLaunch) + std::to_string(shaderCacheWarm));
    const std::string cache = (folders.root / "shader-cache").string();
    const auto dataFolder = [&] {
        return (folders.root / (firstLaunch ? "data-" + std::to_string(folders.launches++) : "data")).string();
    };
    // Untimed: fill the file cache, the shader cache and (for later launches) the data folder. Mesa
    // writes its cache from a thread of its own, and a process that quits after one frame leaves
    // some of it unwritten, so a few launches fill it as one long session would.
    for (; !folders.warm && folders.launches < kWarmUpLaunches; ++folders.launches)
        if (Launch(dataFolder(), cache) < 0) {
            state.SkipWithError("kestrun presented no first frame");
            return;
        }
    folders.warm = true;
    for (auto _ : state) {
        if (!shaderCacheWarm) {
            fs::remove_all(cache);
            fs::create_directories(cache);
        }
        const double seconds = Launch(dataFolder(), cache);
        if (seconds < 0) {
            state.SkipWithError("kestrun presented no first frame");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void Configure(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(10)->ComputeStatistics("min", Min);
}

BENCHMARK_CAPTURE(ColdStart, LaterLaunchShaderCacheWarm, false, true)->Apply(Configure);
BENCHMARK_CAPTURE(ColdStart, FirstLaunchShaderCacheWarm, true, true)->Apply(Configure);
BENCHMARK_CAPTURE(ColdStart, LaterLaunchShaderCacheCold, false, false)->Apply(Configure);
BENCHMARK_CAPTURE(ColdStart, FirstLaunchShaderCacheCold, true, false)->Apply(Configure);

} // namespace

BENCHMARK_MAIN();
