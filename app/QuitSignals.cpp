#include "app/QuitSignals.h"

#include <atomic>
#include <csignal>
#include <initializer_list>

namespace kestrun_app {
namespace {
std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

// A second signal while the first is being served ends the process at once, as if unhandled.
void OnSignal(int signal) {
    if (received.exchange(signal) != 0) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
}
} // namespace

void QuitSignals::Install() {
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool QuitSignals::Requested() { return received.load() != 0; }
int QuitSignals::Signal() { return received.load(); }
void QuitSignals::Clear() { received.store(0); }

} // namespace kestrun_app
