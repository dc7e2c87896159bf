#include "app/CommandLine.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>

namespace kestrun_app {
namespace {
const std::set<std::string> kFlags = {"--headless", "--debug", "--gles", "--help", "--first-frame", "--window"};
const std::set<std::string> kVerbs = {"play", "road", "screenshot", "replay", "help"};
// Verbs that take words that are not options.
const std::set<std::string> kTakeArguments = {"replay"};
} // namespace

std::string CommandLine::Get(const std::string& name, const std::string& fallback) const {
    auto it = options.find(name);
    return it == options.end() ? fallback : it->second;
}

std::optional<int> CommandLine::Int(const std::string& name) {
    auto it = options.find(name);
    if (it == options.end()) return std::nullopt;
    const std::string& s = it->second;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) {
        errors.push_back(name + " needs a 32-bit integer, got \"" + s + "\"");
        return std::nullopt;
    }
    return static_cast<int>(v);
}

std::optional<double> CommandLine::Number(const std::string& name) {
    auto it = options.find(name);
    if (it == options.end()) return std::nullopt;
    const std::string& s = it->second;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (s.empty() || *end != '\0' || !(v == v)) {
        errors.push_back(name + " needs a number, got \"" + s + "\"");
        return std::nullopt;
    }
    return v;
}

CommandLine CommandLine::Parse(const std::vector<std::string>& args) {
    CommandLine cl;
    std::size_t i = 0;
    if (i < args.size() && args[i].rfind("--", 0) != 0) {
        cl.verb = args[i++];
        if (!kVerbs.count(cl.verb)) cl.errors.push_back("unknown verb \"" + cl.verb + "\"");
    }
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0) {
            if (kTakeArguments.count(cl.verb))
                cl.arguments.push_back(a);
            else
                cl.errors.push_back("unexpected argument \"" + a + "\"");
            continue;
        }
        // insert_or_assign with whole strings: assigning a literal trips a false -Wrestrict in GCC 12.
        if (kFlags.count(a)) {
            cl.options.insert_or_assign(a, std::string(1, '1'));
        } else if (i + 1 < args.size()) {
            cl.options.insert_or_assign(a, args[i + 1]);
            ++i;
        } else {
            cl.errors.push_back(a + " needs a value");
        }
    }
    return cl;
}

std::string Usage(const std::string& verb) {
    if (verb == "road") return "usage: kestrun road --level N | kestrun road --from A --to B";
    if (verb == "play")
        return "usage: kestrun play --headless [--level N] [--levels K] [--bot best|left|right|idle] [--data-dir DIR] "
               "[--record FILE]";
    if (verb == "replay") return "usage: kestrun replay FILE [--headless | --window] [--out FILE.png [--at SECONDS]]";
    if (verb == "screenshot")
        return "usage: kestrun screenshot [--level N] [--seconds T] [--bot best|left|right|idle] [--width W --height H] "
               "[--screen menu|gameplay|win|lose] --out FILE.png";
    return "usage: kestrun [play|road|screenshot] [options]   (kestrun --help lists them)";
}

std::string Help() {
    return "kestrun — a crowd-runner\n"
           "\n"
           "  kestrun [--data-dir DIR] [--debug] [--gles]\n"
           "      open the window and play from the saved level\n"
           "  kestrun play --headless [--level N] [--levels K] [--bot best|left|right|idle] [--data-dir DIR]\n"
           "      play without a window; one JSON line per level\n"
           "  kestrun play [--headless] --record FILE ...\n"
           "      play (in the window, or headless with the bot) and write the run's journal to FILE\n"
           "  kestrun replay FILE [--headless | --window] [--out FILE.png [--at SECONDS]]\n"
           "      play a journal back; the level lines as play prints them, then the final state's hash\n"
           "  kestrun road --level N | --from A --to B\n"
           "      print the road of each level as one JSON line\n"
           "  kestrun screenshot [--level N] [--seconds T] [--bot B] [--width W --height H] --out FILE.png\n"
           "      play T seconds headless, render that frame offscreen and write a PNG\n"
           "\n"
           "  --data-dir DIR  where the save store and outboxes live (default: $XDG_DATA_HOME/kestrun)\n"
           "  --debug         turn the engine log and the developer overlays on\n"
           "  --gles          run on an OpenGL ES 3 context (the phone stand-in)\n";
}

} // namespace kestrun_app
