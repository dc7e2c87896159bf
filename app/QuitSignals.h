#pragma once

namespace kestrun_app {

/// SIGINT, SIGTERM and SIGHUP (the terminal closed) ask the game to end: the frame loop notices,
/// stops, and the game ends as it would on going away (balances, outbox and folders in order).
class QuitSignals {
public:
    /// Installs the handlers (idempotent).
    static void Install();
    /// Whether one of the signals came.
    static bool Requested();
    /// The signal that came, or 0.
    static int Signal();
    /// The exit status of a command ended by it: 128 + the signal, as the shell reports.
    static int ExitStatus() { return 128 + Signal(); }
    /// Forgets a signal that came (tests).
    static void Clear();
};

} // namespace kestrun_app
