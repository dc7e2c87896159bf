/*
 * Runs the game as an ordinary Linux process: frames follow one another until one returns false,
 * then `finish` runs once.
 */
#include "engine/platform/AppHost.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include <unistd.h>

#include "engine/platform/DesktopPlatformDevice.h"

namespace engine {

void AppHost::Run(std::function<bool()> frame, std::function<void()> finish) {
    while (frame()) {
    }
    finish();
}

void AppHost::InstallDevice() { PlatformDevice::Install<DesktopPlatformDevice>(); }

bool AppHost::GlesOnly() { return false; }

bool AppHost::HasSoundDevice() {
    std::error_code ec;
    // The error_code overload reports a failed check as false instead of throwing.
    return std::filesystem::exists("/dev/snd", ec);
}

bool AppHost::PacedByDisplay() { return false; }

bool AppHost::CanClose() { return true; }

double AppHost::SecondsSinceStart() {
    // The process's start time from the kernel, so the figure includes loading the program.
    std::FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return 0;
    char buf[1024] = {0};
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    // The program's name, in parentheses, may itself hold spaces or brackets, so counting starts
    // after the last one. Field 22 is the start time in clock ticks since boot.
    const char* p = std::strrchr(buf, ')');
    if (!p || n == 0) return 0;
    unsigned long long start = 0;
    int field = 2;
    for (const char* q = p + 1; *q && field < 22; ++q)
        if (*q == ' ' && ++field == 22) start = std::strtoull(q + 1, nullptr, 10);
    // Boot time shares that origin: 500000 ticks at 100 a second is 5000 s, so a clock of 5000.25
    // gives 0.25.
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 -
           static_cast<double>(start) / ticks;
}

} // namespace engine
