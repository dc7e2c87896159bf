#include "app/CommandOutput.h"

#include <cerrno>
#include <cstring>

namespace kestrun_app {

bool FlushOutput(std::ostream& out, std::ostream& err) {
    // A stream that already failed keeps the errno of the write that failed it.
    int reason = errno;
    if (out) {
        errno = 0;
        out.flush();
        reason = errno;
    }
    if (out) return true;
    err << "kestrun: could not write the output";
    if (reason != 0) err << ": " << std::strerror(reason);
    err << "\n";
    err.flush();
    return false;
}

} // namespace kestrun_app
