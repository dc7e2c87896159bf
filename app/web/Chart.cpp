// Charts in the web build: cairo is not built for the browser, so the balancing report's
// charts are refused there (its tables and numbers are the same).
#include "app/Chart.h"

namespace kestrun_app {

bool Chart::WritePng(const std::string& path, std::string& error, int width, int height) const {
    (void)width;
    (void)height;
    error = "charts are not drawn in the web build (no cairo there): " + path;
    return false;
}

} // namespace kestrun_app
