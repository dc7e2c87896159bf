#pragma once

namespace engine {

/// Static services keep process-wide state. Each registers a reset here on first use, so a
/// test (or a program restart inside one process) can bring every service back to "never used".
class Statics {
public:
    using ResetFn = void (*)();
    /// Registers a reset function once (duplicates are ignored).
    static void Register(ResetFn reset);
    /// Runs every registered reset, most recently registered first.
    static void ResetAll();
};

} // namespace engine
