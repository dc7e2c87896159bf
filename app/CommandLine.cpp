/*
 * Turns the program's arguments into a CommandLine by looking them up in one static table of verbs
 * and options, which also supplies the usage and help text. Parse picks the verb, then checks each
 * option against that verb's row and stores its value as text; Int and Number read the text again
 * by the same rules. Faults are not thrown but gathered in errors in the order they are met, so a
 * command can read its options first and then call ReportErrors to learn whether to stop.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <set>

namespace kestrun_app {
namespace {
using Kind = CommandLine::Kind;
using Option = CommandLine::Option;

// These lists are copied into the table on its first use, so the table must not be asked for
// before this file's globals are built, for instance from another file's static initialiser.
const std::vector<std::string> kBots = {"best", "left", "right", "idle"};
const std::vector<std::string> kPaths = {"best", "greedy", "none"};
const std::vector<std::string> kScreens = {"menu", "gameplay", "win", "lose"};

// Every verb and what it takes. A new verb or option is a new row here; the parser needs no change.
const std::vector<CommandLine::Verb>& Table() {
    // Built once and never changed, so the Verb and Option pointers handed out by the lookups stay
    // valid while the program runs. The row with the empty name serves a command line that names
    // no verb.
    static const std::vector<CommandLine::Verb> table = {
        {"",
         "kestrun [--data-dir DIR] [--assets DIR] [--debug] [--gles] [--first-frame] [--record FILE]",
         "open the window and play from the saved level (--record: write the run's journal to FILE; with --debug, "
         "edited settings assets apply live)",
         {{"--data-dir", Kind::Text},
          {"--assets", Kind::Text},
          {"--debug", Kind::Switch},
          {"--gles", Kind::Switch},
          {"--first-frame", Kind::Switch},
          {"--record", Kind::Text}}},
        {"play",
         "kestrun play --headless [--level N] [--levels K] [--bot best|left|right|idle] [--data-dir DIR] [--debug] "
         "[--record FILE]",
         "play without a window; one JSON line per level (--record: write the run's journal to FILE; without "
         "--headless the window is recorded)",
         {{"--headless", Kind::Switch},
          {"--level", Kind::Integer},
          {"--levels", Kind::Integer},
          {"--bot", Kind::Choice, kBots},
          {"--data-dir", Kind::Text},
          {"--debug", Kind::Switch},
          {"--record", Kind::Text}}},
        {"replay",
         "kestrun replay FILE [--headless | --window] [--out FILE.png [--at SECONDS]] [--gles] [--debug]",
         "play a recorded journal back; the level lines as play printed them, then the final state and its hash",
         {{"--headless", Kind::Switch},
          {"--window", Kind::Switch},
          {"--out", Kind::Text},
          {"--at", Kind::Number},
          {"--gles", Kind::Switch},
          {"--debug", Kind::Switch}},
         1},
        {"road",
         "kestrun road --level N | kestrun road --from A --to B",
         "print the road of each level as one JSON line",
         {{"--level", Kind::Integer}, {"--from", Kind::Integer}, {"--to", Kind::Integer}}},
        {"screenshot",
         "kestrun screenshot [--level N] [--seconds T] [--bot best|left|right|idle] [--width W --height H] "
         "[--screen menu|gameplay|win|lose] [--data-dir DIR] [--gles] [--debug] --out FILE.png",
         "play T seconds headless on a scratch store (or DIR's), render that frame offscreen and write a PNG",
         {{"--level", Kind::Integer},
          {"--seconds", Kind::Number},
          {"--bot", Kind::Choice, kBots},
          {"--width", Kind::Integer},
          {"--height", Kind::Integer},
          {"--screen", Kind::Choice, kScreens},
          {"--out", Kind::Text},
          {"--data-dir", Kind::Text},
          {"--gles", Kind::Switch},
          {"--debug", Kind::Switch}}},
        {"preview",
         "kestrun preview --level N | --from A --to B [--path best|greedy|none] [--width W --height H] "
         "[--columns C] [--assets DIR] [--gles] [--debug] --out FILE.png",
         "draw the whole road of a level from above with a way through its gates, or a contact sheet of a range",
         {{"--level", Kind::Integer},
          {"--from", Kind::Integer},
          {"--to", Kind::Integer},
          {"--path", Kind::Choice, kPaths},
          {"--width", Kind::Integer},
          {"--height", Kind::Integer},
          {"--columns", Kind::Integer},
          {"--assets", Kind::Text},
          {"--out", Kind::Text},
          {"--gles", Kind::Switch},
          {"--debug", Kind::Switch}}},
        // Listed for --help and usage; balance reads its own arguments (--compare takes two folders).
        {"balance",
         "kestrun balance --from A --to B [--bots best,left,right,idle] [--jobs N] [--assets DIR] --out DIR",
         "work out and play every level of a range; write levels.jsonl, summary.json, charts and index.html "
         "(--compare A B draws two reports or asset folders together)",
         {}},
        {"help", "kestrun --help", "", {}},
    };
    return table;
}

// Kept out of the table and matched first in FindOption, so --help is accepted with each verb,
// even one whose row lists no options.
const Option kHelpOption{"--help", Kind::Switch, {}};

const Option* FindOption(const CommandLine::Verb& verb, const std::string& name) {
    if (name == kHelpOption.name) return &kHelpOption;
    for (const auto& option : verb.options)
        if (option.name == name) return &option;
    return nullptr;
}

// Tests the characters from `from` up to but not including `to`. An empty range is refused, which
// is how ParseNumber turns down "-", ".5" and "2.".
bool IsDigits(const std::string& s, std::size_t from, std::size_t to) {
    if (from >= to) return false;
    for (std::size_t i = from; i < to; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// "best, left, right or idle"
std::string ChoiceList(const std::vector<std::string>& choices) {
    std::string text;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (i > 0) text += i + 1 == choices.size() ? " or " : ", ";
        text += choices[i];
    }
    return text;
}

// The problem with a value, or empty when the option takes it.
std::string CheckValue(const Option& option, const std::string& value) {
    switch (option.kind) {
    case Kind::Integer:
        // Only the form and the 32-bit range are checked; the number itself is dropped, and
        // whether it suits the command, such as a negative level, is not judged here.
        if (!CommandLine::ParseInteger(value))
            return option.name + " needs a 32-bit whole number (digits, optionally after '-'), got \"" + value + "\"";
        break;
    case Kind::Number:
        if (!CommandLine::ParseNumber(value))
            return option.name + " needs a number like 3 or 2.5, got \"" + value + "\"";
        break;
    case Kind::Choice:
        for (const auto& choice : option.choices)
            if (choice == value) return {};
        return option.name + " must be " + ChoiceList(option.choices) + ", got \"" + value + "\"";
    case Kind::Text:
        if (value.empty()) return option.name + " needs a value";
        break;
    case Kind::Switch: break;
    }
    return {};
}
} // namespace

const std::vector<CommandLine::Verb>& CommandLine::Verbs() { return Table(); }

const CommandLine::Verb* CommandLine::FindVerb(const std::string& name) {
    for (const auto& verb : Table())
        if (verb.name == name) return &verb;
    return nullptr;
}

std::optional<int> CommandLine::ParseInteger(const std::string& text) {
    // from_chars takes exactly the rule: digits with an optional '-', no spaces, no '+'.
    int value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    auto [end, ec] = std::from_chars(first, last, value);
    // The whole text must be used: "12x" stops at the x, and 2147483648 gives an out-of-range
    // error, so both yield nullopt, as does an empty string.
    if (text.empty() || ec != std::errc() || end != last) return std::nullopt;
    return value;
}

std::optional<double> CommandLine::ParseNumber(const std::string& text) {
    // For "-2.5" start is 1 and dot is 2: the digits between them and those after the dot are
    // tested apart. A second dot fails the test of the fraction.
    const std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    const std::size_t dot = text.find('.', start);
    const std::size_t whole = dot == std::string::npos ? text.size() : dot;
    if (!IsDigits(text, start, whole)) return std::nullopt;
    if (dot != std::string::npos && !IsDigits(text, dot + 1, text.size())) return std::nullopt;
    // strtod accepts more than the rule does, such as "1e5", "inf" or leading spaces, so it runs
    // only once the form is known to be right. A very long run of digits can still overflow to
    // infinity, which the next test refuses.
    const double value = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::string CommandLine::Get(const std::string& name, const std::string& fallback) const {
    auto it = options.find(name);
    return it == options.end() ? fallback : it->second;
}

// An absent option and a malformed one both give nullopt, but only the malformed one adds to
// errors. Parse stores a value even after finding fault with it, so the same mistake may be listed
// twice; ReportErrors shows just the first entry.
std::optional<int> CommandLine::Int(const std::string& name) {
    auto it = options.find(name);
    if (it == options.end()) return std::nullopt;
    auto value = ParseInteger(it->second);
    if (!value) errors.push_back(name + " needs a 32-bit whole number, got \"" + it->second + "\"");
    return value;
}

std::optional<double> CommandLine::Number(const std::string& name) {
    auto it = options.find(name);
    if (it == options.end()) return std::nullopt;
    auto value = ParseNumber(it->second);
    if (!value) errors.push_back(name + " needs a number, got \"" + it->second + "\"");
    return value;
}

// For play --headless --level 3 the result is the verb "play" with --headless stored as "1" and
// --level as "3". Parsing goes on after a fault, except for an unknown verb, as there is then no
// row to check the rest against.
CommandLine CommandLine::Parse(const std::vector<std::string>& args) {
    CommandLine cl;
    std::size_t i = 0;
    // rfind with position 0 tests for a prefix. With no arguments, or an option first, verb stays
    // empty and means the window.
    if (i < args.size() && args[i].rfind("--", 0) != 0) cl.verb = args[i++];
    const Verb* verb = FindVerb(cl.verb);
    if (!verb) {
        cl.errors.push_back("unknown verb \"" + cl.verb + "\"");
        return cl;
    }
    const std::string who = verb->name.empty() ? "the window" : verb->name;
    for (; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name.rfind("--", 0) != 0) {
            // Each verb's row states how many loose words it takes: replay takes one, so a second
            // is a fault, and the other verbs take none.
            if (cl.arguments.size() < verb->arguments)
                cl.arguments.push_back(name);
            else
                cl.errors.push_back("unexpected argument \"" + name + "\"");
            continue;
        }
        const Option* option = FindOption(*verb, name);
        if (!option) {
            cl.errors.push_back(who + " does not take " + name);
            // Its value, if it has one, is not an option either; skip it so one mistake is one message.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) ++i;
            continue;
        }
        // A switch has no value of its own; this placeholder makes it present for Has and
        // non-empty for Get.
        std::string value(1, '1');
        if (option->kind != Kind::Switch) {
            // A value that looks like an option means the value was left out.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                // The next word is not consumed, so in --out --gles the loop still reads --gles as
                // an option. A negative number does pass as a value, because a single dash is not
                // the prefix.
                cl.errors.push_back(name + " needs a value");
                continue;
            }
            value = args[++i];
            if (std::string problem = CheckValue(*option, value); !problem.empty()) cl.errors.push_back(problem);
        }
        // emplace leaves the first value in place when the name is already there, so a repeat is
        // reported and its value dropped.
        if (!cl.options.emplace(name, value).second) cl.errors.push_back(name + " is given more than once");
    }
    return cl;
}

bool CommandLine::ReportErrors(std::ostream& err) const {
    if (errors.empty()) return false;
    // An unknown verb gets the general usage line here, since Usage finds no row for it.
    err << "kestrun: " << errors.front() << " -- " << Usage(verb) << "\n";
    return true;
}

std::string Usage(const std::string& verb) {
    const CommandLine::Verb* row = CommandLine::FindVerb(verb);
    if (!row || row->name.empty() || row->name == "help")
        return "usage: kestrun [play|road|screenshot|preview|balance] [options]   (kestrun --help lists them)";
    return "usage: " + row->usage;
}

std::string Help() {
    std::string text = "kestrun — a crowd-runner\n\n";
    for (const auto& verb : CommandLine::Verbs()) {
        // The help row has no help text and is left out of the list; the other rows are printed in
        // table order.
        if (verb.help.empty()) continue;
        text += "  " + verb.usage + "\n      " + verb.help + "\n";
    }
    text += "\n"
            "  --data-dir DIR  where the save store and outboxes live (default: $XDG_DATA_HOME/kestrun)\n"
            "  --debug         turn the engine log and the developer overlays on; in the window, watch the\n"
            "                  settings assets and apply edits live\n"
            "  --assets DIR    read settings assets from DIR instead of the shipped ones\n"
            "  --gles          run on an OpenGL ES 3 context (the phone stand-in)\n"
            "  Whole numbers are plain decimals with an optional leading '-'; each option is given at most once.\n";
    return text;
}

} // namespace kestrun_app
