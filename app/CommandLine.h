#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrun_app {

/// The parsed command line: a verb and its --options. Every option takes a value except the
/// switches listed in `flags`.
struct CommandLine {
    std::string verb;
    std::map<std::string, std::string> options;
    /// Words after the verb that are not options (the journal of `replay`).
    std::vector<std::string> arguments;
    std::vector<std::string> errors;

    bool Has(const std::string& name) const { return options.count(name) != 0; }
    std::string Get(const std::string& name, const std::string& fallback = {}) const;
    /// A 32-bit integer option; records an error when it is present but not one.
    std::optional<int> Int(const std::string& name);
    std::optional<double> Number(const std::string& name);

    static CommandLine Parse(const std::vector<std::string>& args);
};

/// The one-line usage of a verb, and the list of verbs for --help.
std::string Usage(const std::string& verb);
std::string Help();

} // namespace kestrun_app
