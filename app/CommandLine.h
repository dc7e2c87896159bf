#pragma once
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kestrun_app {

/// The parsed command line: a verb and its --options, read by one rule for every verb from the
/// verb table (CommandLine.cpp). A value is checked when it is parsed: whole numbers are plain
/// decimals with an optional leading '-' (no spaces, no '+'), numbers may add a fraction
/// ("2.5"), choices must be one of theirs. An option the verb does not take, an option given
/// twice or a missing value is an error.
struct CommandLine {
    /// How an option's value is read.
    enum class Kind { Switch, Integer, Number, Text, Choice };

    /// One row of a verb's option table.
    struct Option {
        std::string name; // "--level"
        Kind kind = Kind::Switch;
        std::vector<std::string> choices; // for Kind::Choice, in the order the usage lists them
    };

    /// One verb: its name ("" is the window), its one-line usage, what --help says of it, and the
    /// options it takes (--help is taken by all).
    struct Verb {
        std::string name;
        std::string usage;
        std::string help;
        std::vector<Option> options;
        /// How many words that are not options it takes (the journal of `replay`).
        std::size_t arguments = 0;
    };

    std::string verb;
    std::map<std::string, std::string> options;
    /// Words after the verb that are not options (the journal of `replay`).
    std::vector<std::string> arguments;
    std::vector<std::string> errors;

    bool Has(const std::string& name) const { return options.count(name) != 0; }
    std::string Get(const std::string& name, const std::string& fallback = {}) const;
    /// A 32-bit whole-number option; records an error when it is present but not one.
    std::optional<int> Int(const std::string& name);
    std::optional<double> Number(const std::string& name);
    /// When anything was wrong, says the first fault with the verb's usage on `err` and returns
    /// true: the command then exits 2.
    bool ReportErrors(std::ostream& err) const;

    static CommandLine Parse(const std::vector<std::string>& args);
    /// The verb table; nullptr for a verb that is not in it.
    static const Verb* FindVerb(const std::string& name);
    static const std::vector<Verb>& Verbs();

    /// The parse rules on their own (also used by commands that read numbers from elsewhere).
    static std::optional<int> ParseInteger(const std::string& text);
    static std::optional<double> ParseNumber(const std::string& text);
};

/// The one-line usage of a verb, and the list of verbs for --help.
std::string Usage(const std::string& verb);
std::string Help();

} // namespace kestrun_app
