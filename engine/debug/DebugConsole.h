#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ConsoleVariable;

/// The developer console's model: named actions and integer variables, registered by any code
/// whether or not the console's overlay exists (it only exists while the logger is on).
class DebugConsole {
public:
    struct Action {
        std::string name;
        std::function<void()> run;
    };
    /// A read-only line of the console: a name and the value it has at the moment of drawing.
    struct Readout {
        std::string name;
        std::function<std::string()> value;
    };

    /// Registers an action; a second registration of a name replaces the first.
    static void AddAction(const std::string& name, std::function<void()> run);
    static void RemoveAction(const std::string& name);
    /// Runs the named action; false when there is none.
    static bool RunAction(const std::string& name);
    static const std::vector<Action>& Actions();

    /// The variable of that name, created with `defaultValue` on first use. Owned by the console
    /// and alive until the statics are reset.
    static ConsoleVariable& IntVariable(const std::string& name, std::int32_t defaultValue);
    static ConsoleVariable* FindVariable(const std::string& name);
    static const std::vector<std::unique_ptr<ConsoleVariable>>& Variables();

    /// Registers a readout, so the console shows what its variables act on as it is now; a second
    /// registration of a name replaces the first.
    static void AddReadout(const std::string& name, std::function<std::string()> value);
    static const std::vector<Readout>& Readouts();
};

} // namespace engine
