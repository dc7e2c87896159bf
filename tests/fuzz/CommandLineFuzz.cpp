// The command-line parser on any words: the input is split at NUL bytes into arguments.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back().push_back(static_cast<char>(data[i]));
    }
    auto cl = kestrun_app::CommandLine::Parse(args);
    auto copy = cl;
    for (const auto& [name, value] : copy.options) {
        (void)copy.Int(name);
        (void)copy.Number(name);
        (void)copy.Get(name);
    }
    (void)kestrun_app::Usage(cl.verb);
    // What the parser accepted, every verb may rely on: only options of the verb's row, each of
    // its kind.
    if (cl.errors.empty()) {
        const auto* verb = kestrun_app::CommandLine::FindVerb(cl.verb);
        if (!verb) __builtin_trap();
        for (const auto& [name, value] : cl.options) {
            const kestrun_app::CommandLine::Option* row = nullptr;
            for (const auto& option : verb->options)
                if (option.name == name) row = &option;
            if (!row) {
                if (name != "--help") __builtin_trap();
                continue;
            }
            using Kind = kestrun_app::CommandLine::Kind;
            if (row->kind == Kind::Integer && !kestrun_app::CommandLine::ParseInteger(value)) __builtin_trap();
            if (row->kind == Kind::Number && !kestrun_app::CommandLine::ParseNumber(value)) __builtin_trap();
        }
    }
    return 0;
}
