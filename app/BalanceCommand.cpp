/*
 * Plays a range of levels with several bots in forked worker processes, works out each level's
 * road in the parent, and turns both into a report folder. RunBalanceCommand parses the options
 * and gathers one or two DataSets, either by calling Run or by reading back an earlier
 * levels.jsonl. Run has to reap its workers before it reads the shared records, because those are
 * written without locks. Summary condenses the JSON lines, and Charts and Html draw on the same
 * lines and summaries, so a field must exist in the lines before the later steps can show it.
 */
#include "app/BalanceCommand.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <numeric>
#include <optional>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/Bot.h"
#include "app/Chart.h"
#include "app/CommandLine.h"
#include "app/HeadlessGame.h"
#include "app/LevelRun.h"
#include "app/RoadAnalysis.h"
#include "content/GameScene.h"
#include "content/Program.h"
#include "engine/core/Random.h"
#include "engine/resources/Resources.h"
#include "game/crowds/CrowdSettings.h"
#include "game/flow/GameController.h"
#include "game/flow/GameData.h"
#include "game/flow/GameSettings.h"
#include "game/flow/MenuState.h"
#include "game/level/LevelGenerator.h"

namespace kestrun_app {
using namespace Kestrun::Scripts::Systems;
using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {
constexpr const char* kUsage =
    "usage: kestrun balance --from A --to B [--bots best,left,right,idle] [--jobs N] [--assets DIR] --out DIR"
    " | kestrun balance --compare A B [--from A --to B] --out DIR";
// Row width of the shared record table. Parse accepts four bot names and each at most once, so a
// bot's index stays below this; a fifth mode needs a larger value here.
constexpr int kMaxBots = 4;
// BotRecord stores an index into this table, so ResultCode and Run must agree on its order.
// Timeout sits at 0, which is also what an unknown result name maps to.
constexpr const char* kResultNames[] = {"timeout", "win", "lose", "leave"};

struct Options {
    std::optional<std::int32_t> from, to;
    std::vector<std::string> bots{"best", "left", "right", "idle"};
    // hardware_concurrency may return 0 when the count is unknown, so at least one job is kept.
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::string assets, out;
    std::vector<std::string> compare;
};

bool Parse(const std::vector<std::string>& args, Options& o, std::string& error) {
    std::map<std::string, int> seen;
    // The command word itself is skipped if the caller left it in the arguments.
    std::size_t i = !args.empty() && args[0] == "balance" ? 1 : 0;
    // Moves i onto the value it returns, so the main loop never sees that value as an option name.
    // With nothing left it sets error and returns nullopt, and the callers only have to return
    // false.
    auto value = [&](const std::string& name) -> std::optional<std::string> {
        if (i + 1 >= args.size()) {
            error = name + " needs a value";
            return std::nullopt;
        }
        return args[++i];
    };
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Only option names reach this counter, since values are consumed by the branches below.
        // "--from 3 --to 3" is therefore fine, while a second "--from" is refused.
        if (++seen[a] > 1) {
            error = a + " is given twice";
            return false;
        }
        if (a == "--from" || a == "--to" || a == "--jobs") {
            auto v = value(a);
            if (!v) return false;
            auto n = CommandLine::ParseInteger(*v);
            if (!n) {
                error = a + " must be a whole number";
                return false;
            }
            if (a == "--from") o.from = n;
            if (a == "--to") o.to = n;
            if (a == "--jobs") {
                if (*n < 1 || *n > 256) {
                    error = "--jobs must be between 1 and 256";
                    return false;
                }
                o.jobs = *n;
            }
        } else if (a == "--bots") {
            auto v = value(a);
            if (!v) return false;
            // The default list is dropped first, so "--bots left" plays one bot and not five
            // entries. The order given here is kept in the records, the JSON and the tables.
            o.bots.clear();
            std::stringstream ss(*v);
            std::string b;
            while (std::getline(ss, b, ',')) {
                Bot::Mode m;
                // Refusing duplicates does two jobs: bot names are keys in the JSON, where a
                // repeat would overwrite the first, and the list cannot outgrow kMaxBots.
                if (!Bot::ParseMode(b, m) || std::count(o.bots.begin(), o.bots.end(), b)) {
                    error = "--bots takes a list of best, left, right and idle";
                    return false;
                }
                o.bots.push_back(b);
            }
            // An empty value gives getline nothing to read, so the loop above ends without an
            // error and the empty list is caught here.
            if (o.bots.empty()) {
                error = "--bots takes a list of best, left, right and idle";
                return false;
            }
        } else if (a == "--assets" || a == "--out") {
            auto v = value(a);
            if (!v) return false;
            (a == "--assets" ? o.assets : o.out) = *v;
        } else if (a == "--compare") {
            if (i + 2 >= args.size()) {
                error = "--compare needs two folders";
                return false;
            }
            // Takes exactly two folders. The index moves by two here and once more in the loop
            // header, landing on the next option.
            o.compare = {args[i + 1], args[i + 2]};
            i += 2;
        } else {
            error = "balance does not take " + a;
            return false;
        }
    }
    // These checks need the whole command line, so they run after the loop and options may come in
    // any order. A comparison may omit the range, but then both ends must be missing; whether a
    // folder needs one is decided in RunBalanceCommand.
    if (o.out.empty())
        error = "balance needs --out DIR";
    else if (o.compare.empty() && (!o.from || !o.to))
        error = "balance needs --from and --to";
    else if (o.from && o.to && *o.from > *o.to)
        error = "--from must not be after --to";
    else if (o.from.has_value() != o.to.has_value())
        error = "--from and --to go together";
    else if (!o.compare.empty() && !o.assets.empty())
        error = "--compare takes its asset folders itself";
    // The result rests on error alone, so the caller must pass in an empty string.
    return error.empty();
}

// What a worker leaves for each level and bot, in memory shared with the parent.
struct BotRecord {
    // Index into kResultNames. The table is never constructed explicitly: anonymous mappings start
    // zero-filled, which matches these defaults.
    std::int8_t result = 0;
    std::int32_t survivors = 0;
    std::int32_t coins = 0;
    std::int64_t frames = 0;
};
// Sits at the start of the shared mapping, ahead of the records. next hands out level offsets and
// done only feeds the progress bar. Both are atomic because several processes change them at once.
struct Shared {
    std::atomic<std::int64_t> next{0};
    std::atomic<std::int64_t> done{0};
};

std::int8_t ResultCode(const std::string& r) {
    // The bound is the length of kResultNames and has to follow it if a result is added.
    for (std::int8_t i = 0; i < 4; ++i)
        if (r == kResultNames[i]) return i;
    return 0;
}

// One worker process: every level it claims played by every bot, each run in a game of its own,
// booted for that level as `play --level N --bot B` boots it. A result then depends only on the
// level and the bot, never on which worker played it or what it played before (a long-lived game
// drifts: its clock grows and loses precision).
[[noreturn]] void Work(const Options& o, Shared* shared, BotRecord* records, std::int64_t count) {
    // Runs after the fork, so the new root holds in this process only; the parent sets its own for
    // the road analysis.
    if (!o.assets.empty()) engine::Resources::SetRoot(o.assets);
    // The scratch stores are thrown away: memory-backed storage spares every run its disk syncs.
    std::error_code ec;
    // A TMPDIR that is already set wins. The variable is changed in the worker's own environment,
    // so the parent keeps its setting.
    if (!std::getenv("TMPDIR") && fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0)
        setenv("TMPDIR", "/dev/shm", 1);
    std::vector<Bot::Mode> modes;
    for (const auto& b : o.bots) {
        Bot::Mode m;
        // The return value can be ignored because Parse has already accepted these names through
        // the same function.
        Bot::ParseMode(b, m);
        modes.push_back(m);
    }
    // fetch_add gives each offset to one worker, so quick workers simply take more levels and no
    // slot is written by two of them. Each worker leaves on the first offset at or past count;
    // next therefore ends above count.
    for (std::int64_t i = shared->next.fetch_add(1); i < count; i = shared->next.fetch_add(1)) {
        // Added in 64 bits, then narrowed; i is below count, so the sum never passes --to. With
        // --from 5 and offset 2 this is level 7.
        std::int32_t level = static_cast<std::int32_t>(static_cast<std::int64_t>(*o.from) + i);
        for (std::size_t b = 0; b < modes.size(); ++b) {
            HeadlessGame game(std::string(), &level);
            game.Frame(); // the scene starts: the menu is built
            Gameplay::GameController* controller = Kestrun::Content::GameScene::Current().gameController;
            // The non-zero status makes Run report a failed worker and discard the whole result.
            if (!controller) _exit(3);
            Bot bot(modes[b]);
            const LevelOutcome outcome = PlayLevel(game, bot, *controller);
            // One row per level, one column per bot: offset 2 and the second bot give slot 2 * 4 +
            // 1 = 9. Run reads with the same formula.
            BotRecord& r = records[i * kMaxBots + static_cast<std::int64_t>(b)];
            r.result = ResultCode(outcome.result);
            r.survivors = outcome.survivors;
            r.coins = outcome.coins;
            r.frames = outcome.frames;
        }
        // Counted once the level has been played by the full bot list, so the bar shows finished
        // levels and not claimed ones.
        shared->done.fetch_add(1);
    }
    // _exit skips the exit handlers, static destructors and stdio flushing inherited from the
    // parent, which would otherwise run once more in each worker.
    _exit(0);
}

void Progress(std::int64_t done, std::int64_t count, std::chrono::steady_clock::time_point start) {
    const int width = 40;
    // Multiplying before dividing keeps the integer fraction: 3 of 8 levels gives 40 * 3 / 8 = 15
    // marks, where 3 / 8 alone would be 0.
    const int filled = count > 0 ? static_cast<int>(width * done / count) : width;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The carriage return redraws the same terminal line, and with no newline the text needs the
    // explicit flush below.
    std::fprintf(stderr, "\r[%s%s] %lld/%lld levels  %.0f s",
                 std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(width - filled), ' ').c_str(), static_cast<long long>(done),
                 static_cast<long long>(count), elapsed);
    std::fflush(stderr);
}

// Takes a copy because it sorts. An even count averages the two middle values: 1, 3, 5, 10 gives
// (3 + 5) / 2 = 4.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
// Picks an existing value at the rounded-down rank, without interpolation. For ten values and q =
// 0.9 the index is floor(0.9 * 9) = 8, the second largest. q must lie between 0 and 1.
double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(std::floor(q * static_cast<double>(v.size() - 1)))];
}

// Plays and works out every level; the per-level lines in level order.
bool Run(const Options& o, std::vector<json>& lines, std::ostream& err) {
    // Both ends are included, so 1 to 10 is 10 levels. The subtraction is done in 64 bits because
    // a range across most of the 32-bit integers would overflow.
    const std::int64_t count = static_cast<std::int64_t>(*o.to) - *o.from + 1;
    const std::size_t bytes = sizeof(Shared) + static_cast<std::size_t>(count) * kMaxBots * sizeof(BotRecord);
    // A shared anonymous mapping stays common to parent and children after fork, whereas ordinary
    // heap memory would be copied and the results lost with the worker.
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        err << "kestrun: balance: cannot share memory with the workers\n";
        return false;
    }
    auto* shared = new (memory) Shared();
    auto* records = reinterpret_cast<BotRecord*>(static_cast<char*>(memory) + sizeof(Shared));
    // More workers than levels would only boot up to find nothing to claim.
    const int jobs = static_cast<int>(std::min<std::int64_t>(o.jobs, count));
    std::vector<pid_t> workers;
    // Text still buffered at the fork would be duplicated into each child and could be printed
    // again from there.
    std::cout.flush();
    for (int j = 0; j < jobs; ++j) {
        const pid_t pid = fork();
        // Work never returns, so the child cannot fall through into the parent's loop and fork
        // workers of its own.
        if (pid == 0) Work(o, shared, records, count);
        // A failed fork is not fatal once a worker exists: the levels are claimed from the common
        // counter, so those already started play the full range. With no worker, ok below starts
        // out false.
        if (pid < 0) {
            err << "kestrun: balance: cannot start a worker\n";
            break;
        }
        workers.push_back(pid);
    }
    const bool tty = isatty(STDERR_FILENO);
    const auto start = std::chrono::steady_clock::now();
    bool ok = !workers.empty();
    std::size_t running = workers.size();
    while (running > 0) {
        int status = 0;
        // Polls without blocking so the progress bar can move between exits. It waits for any
        // child, so the process must have no other children here, or they would be counted as
        // workers.
        const pid_t pid = waitpid(-1, &status, WNOHANG);
        if (pid > 0) {
            --running;
            // A crash by signal and a non-zero exit both spoil the run, but the loop goes on until
            // the remaining workers are reaped, so none still uses the mapping when it is
            // released.
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
            continue;
        }
        if (pid < 0) break;
        if (tty) Progress(shared->done.load(), count, start);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (tty) {
        Progress(shared->done.load(), count, start);
        std::fputc('\n', stderr);
    }
    if (!ok) {
        err << "kestrun: balance: a worker failed\n";
        munmap(memory, bytes);
        return false;
    }

    // The road side in this process, with the same settings the workers played with; the
    // caller's resources root comes back afterwards.
    struct RootScope {
        // Captured before SetRoot below. The destructor restores it on leaving the function,
        // exceptions included, and clears the cache so that later loads do not get assets from
        // this run's folder. In a comparison, this lets the second folder start from the caller's
        // root.
        std::string previous = engine::Resources::Root();
        ~RootScope() {
            engine::Resources::SetRoot(previous);
            engine::Resources::ClearCache();
        }
    } rootScope;
    if (!o.assets.empty()) engine::Resources::SetRoot(o.assets);
    Kestrun::Content::Program::RegisterContent();
    // The cache has to be emptied after the root changes and before the load, or settings cached
    // from another root could be used.
    engine::Resources::ClearCache();
    const auto settings = engine::Resources::Load<Gameplay::GameSettings>("Game Settings");
    const int maxUnits = settings->CrowdSettings().MaxUnitCount();
    for (std::int64_t i = 0; i < count; ++i) {
        const auto level = static_cast<std::int32_t>(static_cast<std::int64_t>(*o.from) + i);
        const auto road = LevelGeneration::LevelGenerator::GenerateRoad(level, settings->LevelGenerationSettings());
        const RoadAnalysis a = RoadAnalysis::Of(road, maxUnits);
        json line;
        line["level"] = level;
        line["gatePairs"] = a.gatePairs;
        line["paths"] = a.paths;
        line["winningPaths"] = a.winningPaths;
        // Four decimals keep the lines short: 1/3 is stored as 0.3333. Summary averages and sorts
        // these rounded values.
        line["winShare"] = std::round(a.WinShare() * 10000.0) / 10000.0;
        line["best"] = {{"survivors", a.best.survivors}, {"coins", a.best.Coins()}, {"choices", a.best.choices}};
        line["greedy"] = {{"wins", a.greedy.wins},
                          {"survivors", a.greedy.survivors},
                          {"coins", a.greedy.Coins()},
                          {"choices", a.greedy.choices}};
        line["giantHitPoints"] = a.giantHitPoints;
        line["enemies"] = a.enemies;
        json bots = json::object();
        for (std::size_t b = 0; b < o.bots.size(); ++b) {
            const BotRecord& r = records[i * kMaxBots + static_cast<std::int64_t>(b)];
            // The record carries frames but no duration, so a fresh LevelOutcome is filled with
            // them to reuse its own conversion to seconds.
            LevelOutcome outcome;
            outcome.frames = r.frames;
            // ordered_json keeps insertion order, so the bots appear as listed in --bots; Summary
            // and BotsOf take their order from here.
            bots[o.bots[b]] = {{"result", kResultNames[r.result]},
                               {"survivors", r.survivors},
                               {"coins", r.coins},
                               {"seconds", outcome.Seconds()}};
        }
        line["bots"] = bots;
        lines.push_back(std::move(line));
    }
    // The records live in this mapping, so it is released only after the last line has been built
    // from them.
    munmap(memory, bytes);
    return true;
}

json Summary(const std::vector<json>& lines) {
    json s;
    // Takes the ends from the first and last line, which relies on the lines being in level order
    // as Run produces them. An empty set reports zeros.
    s["levels"] = {{"from", lines.empty() ? 0 : lines.front()["level"].get<int>()},
                   {"to", lines.empty() ? 0 : lines.back()["level"].get<int>()},
                   {"count", lines.size()}};
    std::vector<double> shares;
    std::vector<int> greedyLoses;
    for (const auto& l : lines) {
        shares.push_back(l["winShare"].get<double>());
        if (!l["greedy"]["wins"].get<bool>()) greedyLoses.push_back(l["level"].get<int>());
    }
    s["winningPathShare"] = {{"mean", shares.empty() ? 0.0
                                                     : std::accumulate(shares.begin(), shares.end(), 0.0) /
                                                           static_cast<double>(shares.size())},
                             {"median", Median(shares)}};
    s["greedyLoses"] = greedyLoses;
    json bots = json::object();
    if (!lines.empty())
        for (const auto& [bot, unused] : lines.front()["bots"].items()) {
            (void)unused;
            int wins = 0;
            double coins = 0, seconds = 0;
            std::vector<double> survivors;
            for (const auto& l : lines) {
                const auto& r = l["bots"][bot];
                // Survivor figures cover won levels only, while coins and seconds below count lost
                // and timed-out levels too.
                if (r["result"] == "win") {
                    ++wins;
                    survivors.push_back(r["survivors"].get<double>());
                }
                coins += r["coins"].get<double>();
                seconds += r["seconds"].get<double>();
            }
            // Two wins in three levels give round(6666.67) / 10000 = 0.6667.
            bots[bot] = {{"winRate", std::round(10000.0 * wins / static_cast<double>(lines.size())) / 10000.0},
                         {"survivors",
                          {{"min", survivors.empty() ? 0 : *std::min_element(survivors.begin(), survivors.end())},
                           {"median", Median(survivors)},
                           {"p90", Quantile(survivors, 0.9)},
                           {"max", survivors.empty() ? 0 : *std::max_element(survivors.begin(), survivors.end())}}},
                         {"coinsPerMinute", seconds > 0 ? std::round(coins / (seconds / 60.0) * 10.0) / 10.0 : 0.0},
                         {"secondsPerLevel", std::round(seconds / static_cast<double>(lines.size()) * 100.0) / 100.0}};
        }
    s["bots"] = bots;
    // Hardest first: fewest winning paths, then the strongest giant.
    std::vector<const json*> order;
    for (const auto& l : lines) order.push_back(&l);
    // Sorts pointers to spare copying the JSON. With equal shares a giant of 80 hit points comes
    // before one of 50, and the stable sort leaves full ties in level order.
    std::stable_sort(order.begin(), order.end(), [](const json* a, const json* b) {
        if ((*a)["winShare"] != (*b)["winShare"])
            return (*a)["winShare"].get<double>() < (*b)["winShare"].get<double>();
        return (*a)["giantHitPoints"].get<int>() > (*b)["giantHitPoints"].get<int>();
    });
    json hardest = json::array();
    for (std::size_t i = 0; i < order.size() && i < 10; ++i)
        hardest.push_back({{"level", (*order[i])["level"]},
                           {"winShare", (*order[i])["winShare"]},
                           {"giantHitPoints", (*order[i])["giantHitPoints"]}});
    s["hardest"] = hardest;
    return s;
}

// One report in memory. The label serves as its heading in the page, as the prefix of its chart
// series and as its key in a combined summary.
struct DataSet {
    std::string label;
    std::vector<json> lines;
    json summary;
};

ChartSeries Series(const DataSet& d, const std::string& name, std::uint32_t color,
                   const std::function<double(const json&)>& y) {
    ChartSeries s;
    s.name = name;
    s.color = color;
    for (const auto& l : d.lines) {
        s.x.push_back(l["level"].get<double>());
        s.y.push_back(y(l));
    }
    return s;
}

std::vector<std::string> BotsOf(const DataSet& d) {
    std::vector<std::string> out;
    if (!d.lines.empty())
        for (const auto& [bot, unused] : d.lines.front()["bots"].items()) {
            (void)unused;
            out.push_back(bot);
        }
    return out;
}

// The charts of one report (or two side by side): file name and chart.
std::vector<std::pair<std::string, Chart>> Charts(const std::vector<DataSet>& sets) {
    std::vector<std::pair<std::string, Chart>> charts;
    const bool two = sets.size() > 1;
    // Series names get the data set's label only when two sets share a chart.
    auto label = [&](const DataSet& d, const std::string& what) { return two ? d.label + ": " + what : what; };

    Chart share{"Difficulty: share of gate paths that win", "level", "winning paths (share)"};
    Chart giant{"Difficulty: the giant's hit points", "level", "hit points"};
    for (std::size_t k = 0; k < sets.size(); ++k) {
        // Each set takes its own group of palette indices, 0 and 1 for the first and 3 and 4 for
        // the second, so a set keeps distinct colours on these charts.
        share.series.push_back(Series(sets[k], label(sets[k], "winning share"), ChartColor(k * 3),
                                      [](const json& l) { return l["winShare"].get<double>(); }));
        giant.series.push_back(Series(sets[k], label(sets[k], "giant"), ChartColor(k * 3 + 1),
                                      [](const json& l) { return l["giantHitPoints"].get<double>(); }));
    }
    charts.emplace_back("difficulty.png", share);
    charts.emplace_back("giant.png", giant);

    Chart survivors{"Survivors by level", "level", "units at the finish"};
    Chart coins{"Coins by level", "level", "coins"};
    Chart seconds{"Duration by level", "level", "seconds"};
    Chart histogram{"Survivors of won levels", "survivors / 5 (bin)", "levels"};
    histogram.bars = true;
    // Runs on across the sets, so with four bots the second set starts at index 4; a bot keeps one
    // index over the four charts below.
    std::size_t colour = 0;
    for (const auto& d : sets)
        for (const auto& bot : BotsOf(d)) {
            const std::uint32_t c = ChartColor(colour++);
            survivors.series.push_back(
                Series(d, label(d, bot), c, [&](const json& l) { return l["bots"][bot]["survivors"].get<double>(); }));
            coins.series.push_back(
                Series(d, label(d, bot), c, [&](const json& l) { return l["bots"][bot]["coins"].get<double>(); }));
            seconds.series.push_back(
                Series(d, label(d, bot), c, [&](const json& l) { return l["bots"][bot]["seconds"].get<double>(); }));
            std::map<int, int> bins;
            // Integer division makes bins of five: 23 survivors fall in bin 4, which covers 20 to
            // 24. Bins without a level are left out, and the map hands them over in rising order.
            for (const auto& l : d.lines)
                if (l["bots"][bot]["result"] == "win") ++bins[l["bots"][bot]["survivors"].get<int>() / 5];
            ChartSeries h;
            h.name = label(d, bot);
            h.color = c;
            for (const auto& [bin, n] : bins) {
                h.x.push_back(bin);
                h.y.push_back(n);
            }
            histogram.series.push_back(std::move(h));
        }
    charts.emplace_back("survivors.png", survivors);
    charts.emplace_back("coins.png", coins);
    charts.emplace_back("duration.png", seconds);
    charts.emplace_back("survivors-histogram.png", histogram);
    return charts;
}

// Meant for text between tags; quotes pass through unchanged, so the result does not suit an
// attribute value.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

std::string Html(const std::vector<DataSet>& sets, const std::vector<std::pair<std::string, Chart>>& charts) {
    std::ostringstream h;
    h << "<!doctype html><html><head><meta charset=\"utf-8\"><title>Kestrun balance</title><style>"
         "body{font-family:sans-serif;margin:24px;color:#222}table{border-collapse:collapse;margin:8px 0 24px}"
         "td,th{border:1px solid #ccc;padding:3px 8px;text-align:right}th{background:#eee}img{max-width:100%}"
         "</style></head><body><h1>Kestrun balance</h1>";
    for (const auto& d : sets) {
        const json& s = d.summary;
        h << "<h2>" << Escape(d.label) << ": levels " << s["levels"]["from"] << " to " << s["levels"]["to"] << "</h2>";
        h << "<p>Mean share of winning gate paths: " << s["winningPathShare"]["mean"]
          << ". Levels whose greedy path loses: " << s["greedyLoses"].size() << ".</p>";
        h << "<table><tr><th>bot</th><th>win rate</th><th>survivors min</th><th>median</th><th>p90</th><th>max</th>"
             "<th>coins per minute</th><th>seconds per level</th></tr>";
        for (const auto& [bot, b] : s["bots"].items())
            h << "<tr><td>" << Escape(bot) << "</td><td>" << b["winRate"] << "</td><td>" << b["survivors"]["min"]
              << "</td><td>" << b["survivors"]["median"] << "</td><td>" << b["survivors"]["p90"] << "</td><td>"
              << b["survivors"]["max"] << "</td><td>" << b["coinsPerMinute"] << "</td><td>" << b["secondsPerLevel"]
              << "</td></tr>";
        h << "</table><h3>Hardest levels</h3><table><tr><th>level</th><th>winning share</th><th>giant</th></tr>";
        for (const auto& x : s["hardest"])
            h << "<tr><td>" << x["level"] << "</td><td>" << x["winShare"] << "</td><td>" << x["giantHitPoints"]
              << "</td></tr>";
        h << "</table>";
    }
    for (const auto& [file, chart] : charts) h << "<h3>" << Escape(chart.title) << "</h3><img src=\"" << file << "\">";
    for (const auto& d : sets) {
        // Caps the table so a long range does not make a huge page: of 5000 levels the first 2000
        // are shown, and the heading says so.
        const std::size_t shown = std::min<std::size_t>(d.lines.size(), 2000);
        h << "<h2>" << Escape(d.label) << ": every level";
        if (shown < d.lines.size()) h << " (the first " << shown << "; all are in levels.jsonl)";
        h << "</h2><table><tr><th>level</th><th>gate pairs</th><th>winning paths</th><th>best survivors</th>"
             "<th>greedy survivors</th><th>giant</th><th>enemies</th>";
        const auto bots = BotsOf(d);
        for (const auto& b : bots) h << "<th>" << Escape(b) << "</th>";
        h << "</tr>";
        for (std::size_t i = 0; i < shown; ++i) {
            const json& l = d.lines[i];
            // JSON values stream as JSON text, which suits numbers. The enemies value is dumped
            // and escaped, and the result below is fetched as a plain string because streaming it
            // would add quotes.
            h << "<tr><td>" << l["level"] << "</td><td>" << l["gatePairs"] << "</td><td>" << l["winningPaths"] << "/"
              << l["paths"] << "</td><td>" << l["best"]["survivors"] << "</td><td>" << l["greedy"]["survivors"]
              << "</td><td>" << l["giantHitPoints"] << "</td><td>" << Escape(l["enemies"].dump()) << "</td>";
            for (const auto& b : bots)
                h << "<td>" << l["bots"][b]["result"].get<std::string>() << " " << l["bots"][b]["survivors"] << "</td>";
            h << "</tr>";
        }
        h << "</table>";
    }
    h << "</body></html>\n";
    return h.str();
}

bool WriteFile(const fs::path& path, const std::string& text, std::ostream& err) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    // Flushing before the check brings out errors of buffered writes, such as a full disk. A file
    // that failed to open is caught by the same test.
    f.flush();
    if (!f) {
        err << "kestrun: balance: cannot write " << path.string() << "\n";
        return false;
    }
    return true;
}

bool ReadReport(const fs::path& dir, DataSet& d, std::ostream& err) {
    std::ifstream f(dir / "levels.jsonl");
    std::string line;
    int n = 0;
    while (std::getline(f, line)) {
        ++n;
        if (line.empty()) continue;
        // With exceptions turned off a malformed line comes back as discarded, so it can be
        // reported with its number. Blank lines are skipped but still counted, which keeps that
        // number true to the file.
        json j = json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.contains("level") || !j.contains("bots")) {
            err << "kestrun: balance: " << (dir / "levels.jsonl").string() << " line " << n << " is not a level line\n";
            return false;
        }
        d.lines.push_back(std::move(j));
    }
    // Recomputed from the lines, so the summary.json of the earlier report is not needed.
    d.summary = Summary(d.lines);
    return true;
}
} // namespace

// Returns 2 for wrong usage, 1 when the work or the writing fails, and 0 on success.
int RunBalanceCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options o;
    std::string error;
    if (!Parse(args, o, error)) {
        err << "kestrun: " << error << " -- " << kUsage << "\n";
        return 2;
    }
    std::error_code ec;
    // Done before any level is played, so an unusable output path fails at once and not after a
    // long run. A folder that already exists is no error.
    fs::create_directories(o.out, ec);
    if (ec) {
        err << "kestrun: balance: cannot create " << o.out << ": " << ec.message() << "\n";
        return 1;
    }
    const auto started = std::chrono::steady_clock::now();
    std::vector<DataSet> sets;
    if (o.compare.empty()) {
        DataSet d;
        d.label = o.assets.empty() ? "shipped settings" : o.assets;
        if (!Run(o, d.lines, err)) return 1;
        d.summary = Summary(d.lines);
        sets.push_back(std::move(d));
    } else {
        for (const auto& dir : o.compare) {
            DataSet d;
            // A path ending in a slash has an empty filename, so the folder is then labelled as it
            // was typed.
            d.label = fs::path(dir).filename().string().empty() ? dir : fs::path(dir).filename().string();
            if (fs::exists(fs::path(dir) / "levels.jsonl")) {
                // An earlier report is taken whole; --from and --to apply only to folders that
                // have to be played.
                if (!ReadReport(dir, d, err)) return 1;
            } else {
                // Not a report: a folder of settings assets, played over the range.
                if (!o.from) {
                    err << "kestrun: " << dir << " has no levels.jsonl; give --from and --to to play it -- " << kUsage
                        << "\n";
                    return 2;
                }
                // Works on a copy, so the asset folder of one side does not carry over to the
                // other.
                Options run = o;
                run.assets = dir;
                if (!Run(run, d.lines, err)) return 1;
                d.summary = Summary(d.lines);
            }
            sets.push_back(std::move(d));
        }
    }

    // A single run stores its lines, which is what lets its folder be passed to --compare later. A
    // comparison writes only the two summaries, keyed by label.
    if (sets.size() == 1) {
        std::ostringstream jsonl;
        for (const auto& l : sets[0].lines) jsonl << l.dump() << "\n";
        if (!WriteFile(fs::path(o.out) / "levels.jsonl", jsonl.str(), err)) return 1;
        if (!WriteFile(fs::path(o.out) / "summary.json", sets[0].summary.dump(2) + "\n", err)) return 1;
    } else {
        json both = json::object();
        for (const auto& d : sets) both[d.label] = d.summary;
        if (!WriteFile(fs::path(o.out) / "summary.json", both.dump(2) + "\n", err)) return 1;
    }
    const auto charts = Charts(sets);
    for (const auto& [file, chart] : charts) {
        if (!chart.WritePng((fs::path(o.out) / file).string(), error)) {
            err << "kestrun: balance: " << error << "\n";
            return 1;
        }
    }
    if (!WriteFile(fs::path(o.out) / "index.html", Html(sets, charts), err)) return 1;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    out << "kestrun: balance: " << sets.back().lines.size() << " levels in " << std::fixed << std::setprecision(1)
        << seconds << " s; wrote " << (fs::path(o.out) / "index.html").string() << "\n";
    out.flush();
    return out ? 0 : 1;
}

} // namespace kestrun_app
