/*
 * Counts heap allocations by replacing the global operator new and delete, and can report which
 * code made them. The replaced operators go through Allocate or AllocateAligned, where Note adds
 * to the calling thread's totals while an AllocationCounter is alive on it. A counter remembers
 * the totals at its construction and reports the difference. With KeepStacks on, Note also records
 * a backtrace, which Where later turns into function names and lines through dladdr and addr2line.
 * In AddressSanitizer builds the replacements are left out and Available returns false.
 */
#include "support/AllocationCounter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <map>
#include <new>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define KESTRUN_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang announces the sanitizer through __has_feature. The check is nested because a preprocessor
// without that operator could not parse it within a combined condition.
#define KESTRUN_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef KESTRUN_COUNT_ALLOCATIONS
#define KESTRUN_COUNT_ALLOCATIONS 1
#endif

namespace {
// Plain thread-locals with constant initialisation: reading them never allocates.
thread_local int depth = 0;
// A count rather than a flag, so pauses can nest; Note ignores allocations while it is above zero.
thread_local int paused = 0;
thread_local bool keeping = false;
// Set while a backtrace is taken, so that an allocation made by backtrace does not re-enter Keep
// through Note.
thread_local bool inside = false;
// Running totals that are not reset between counters; each counter subtracts its own starting
// values, which lets counters overlap.
thread_local std::size_t count = 0;
thread_local std::size_t bytes = 0;

constexpr int kFrames = 28;
constexpr std::size_t kKept = 512;
struct Kept {
    std::size_t size;
    int frames;
    void* stack[kFrames];
};
// Written only by the thread that keeps stacks (tests and benchmarks keep them on one).
Kept kept[kKept];
std::size_t keptCount = 0;

// Stores into a fixed array, so keeping a stack needs no heap of its own. Once 512 stacks are
// held, further ones are dropped while Note goes on counting.
void Keep(std::size_t size) {
    inside = true; // backtrace may allocate the first time it runs
    if (keptCount < kKept) {
        Kept& k = kept[keptCount++];
        k.size = size;
        k.frames = ::backtrace(k.stack, kFrames);
    }
    inside = false;
}

// Runs before the memory is obtained and sees the size as requested, so operator new(0) counts as
// one allocation of 0 bytes.
[[maybe_unused]] void Note(std::size_t size) {
    if (depth > 0 && paused == 0 && !inside) {
        ++count;
        bytes += size;
        if (keeping) Keep(size);
    }
}

[[maybe_unused]] void* Allocate(std::size_t size) {
    Note(size);
    // malloc(0) may return null, which the loop below would take for running out of memory.
    if (size == 0) size = 1;
    for (;;) {
        if (void* p = std::malloc(size)) return p;
        // The standard contract for operator new: an installed handler may free memory, after
        // which the request is tried again, or it may throw to leave the loop. Without a handler
        // the failure becomes bad_alloc.
        if (std::new_handler handler = std::get_new_handler())
            handler();
        else
            throw std::bad_alloc();
    }
}

[[maybe_unused]] void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    Note(size);
    // posix_memalign rejects alignments smaller than a pointer, so an alignment of 4 becomes 8
    // where pointers have 8 bytes.
    const std::size_t align = static_cast<std::size_t>(alignment) < sizeof(void*) ? sizeof(void*)
                                                                                  : static_cast<std::size_t>(alignment);
    if (size == 0) size = 1;
    for (;;) {
        void* p = nullptr;
        if (::posix_memalign(&p, align, size) == 0) return p;
        if (std::new_handler handler = std::get_new_handler())
            handler();
        else
            throw std::bad_alloc();
    }
}

// Suspends counting on this thread for a scope, so that the strings and maps built by Where do not
// show up in the totals it reports on.
struct Pause {
    Pause() { ++paused; }
    ~Pause() { --paused; }
};

// Function and file:line of each of one module's addresses from addr2line, inlined callers
// included (innermost first); nothing when addr2line cannot be run.
using Named = std::map<std::uintptr_t, std::vector<std::string>>;
// Passes all offsets in a single addr2line command and parses its output. Offsets without a result
// are missing from the returned map, and callers must handle that.
Named Symbolise(const std::string& module, const std::vector<std::uintptr_t>& offsets) {
    Named named;
    std::string command = "addr2line -a -C -f -i -e '" + module + "'";
    char hex[32];
    for (std::uintptr_t o : offsets) {
        std::snprintf(hex, sizeof hex, " 0x%zx", static_cast<std::size_t>(o));
        command += hex;
    }
    command += " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return named;
    char line[4096];
    std::uintptr_t current = 0;
    std::string function;
    bool haveFunction = false;
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        // With -a, addr2line prints the address before its results, so a line starting with 0x
        // opens a new group. The lines after it alternate between function and file:line, with one
        // pair for each inlined level.
        if (text.rfind("0x", 0) == 0) {
            current = static_cast<std::uintptr_t>(std::strtoull(text.c_str(), nullptr, 16));
            haveFunction = false;
        } else if (!haveFunction) {
            function = text;
            haveFunction = true;
        } else {
            // Keeps the file name alone: /a/b/Foo.cpp:12 becomes Foo.cpp:12.
            const std::size_t slash = text.rfind('/');
            named[current].push_back(function + "  " + (slash == std::string::npos ? text : text.substr(slash + 1)));
            haveFunction = false;
        }
    }
    ::pclose(pipe);
    return named;
}

// Frames that only say how the allocation was made, not who made it.
bool Plumbing(const std::string& frame) {
    for (const char* prefix : {"std::", "void std::", "__gnu_cxx::", "operator new", "testing::", "void testing::"})
        if (frame.rfind(prefix, 0) == 0) return true;
    return frame.find("AllocationCounter.cpp") != std::string::npos || frame.rfind("??", 0) == 0;
}
} // namespace

namespace testsupport {

bool AllocationCounter::Available() { return KESTRUN_COUNT_ALLOCATIONS != 0; }

// Takes the starting totals and then raises depth, which switches counting on for this thread. An
// inner counter's allocations also appear in an outer one.
AllocationCounter::AllocationCounter() : startCount_(count), startBytes_(bytes) { ++depth; }
AllocationCounter::~AllocationCounter() {
    --depth;
    // Stack keeping ends with the thread's last live counter, but the stacks already kept stay
    // readable.
    if (depth == 0) keeping = false;
}
std::size_t AllocationCounter::Count() const { return count - startCount_; }
std::size_t AllocationCounter::Bytes() const { return bytes - startBytes_; }

void AllocationCounter::KeepStacks(bool on) {
    if (on) {
        // backtrace loads its unwinder on first use; do that now, not inside a counted frame.
        void* warm[2];
        ++paused;
        ::backtrace(warm, 2);
        --paused;
        // Switching on discards the stacks kept so far; switching off leaves them for Where to
        // read.
        keptCount = 0;
    }
    keeping = on;
}

std::size_t AllocationCounter::StacksKept() const { return keptCount; }

// Reports the kept stacks from first up to but not including last, in the order they were
// recorded. last is cut to the number kept, and an empty range yields no stack entries.
std::string AllocationCounter::Where(std::size_t first, std::size_t last) const {
    Pause pause;
    last = std::min(last, keptCount);
    // Every address by module, so each module's addr2line runs once.
    struct Frame {
        std::string module;
        // Relative to the module's load base when dladdr finds the module, otherwise the raw
        // address. A return address of 0x5010 in a module loaded at 0x1000 gives 0x400f.
        std::uintptr_t offset;
    };
    std::map<void*, Frame> frames;
    std::map<std::string, std::vector<std::uintptr_t>> byModule;
    for (std::size_t i = first; i < last; ++i)
        for (int f = 0; f < kept[i].frames; ++f) {
            void* address = kept[i].stack[f];
            // Stacks from the same code share most of their outer frames, so an address already
            // resolved is not queried again.
            if (frames.count(address)) continue;
            Dl_info info{};
            Frame frame{"", reinterpret_cast<std::uintptr_t>(address)};
            if (::dladdr(address, &info) && info.dli_fname) {
                frame.module = info.dli_fname;
                // A return address points after the call; the call's line is one byte back.
                frame.offset = reinterpret_cast<std::uintptr_t>(address) - 1 -
                               reinterpret_cast<std::uintptr_t>(info.dli_fbase);
            }
            if (frame.module.empty() || frame.module.find('/') == std::string::npos) frame.module = "/proc/self/exe";
            byModule[frame.module].push_back(frame.offset);
            frames.emplace(address, frame);
        }
    std::map<std::string, Named> names;
    for (const auto& [module, offsets] : byModule) names[module] = Symbolise(module, offsets);

    constexpr int kShown = 12;
    std::string out;
    for (std::size_t i = first; i < last; ++i) {
        out += "  " + std::to_string(kept[i].size) + " bytes:\n";
        int shown = 0;
        for (int f = 0; f < kept[i].frames && shown < kShown; ++f) {
            const Frame& frame = frames[kept[i].stack[f]];
            const Named& moduleNames = names[frame.module];
            const auto it = moduleNames.find(frame.offset);
            // Without a name from addr2line the frame is still printed as module plus offset, and
            // it uses up one of the 12 lines.
            if (it == moduleNames.end()) {
                char hex[32];
                std::snprintf(hex, sizeof hex, "+0x%zx", static_cast<std::size_t>(frame.offset));
                out += "    " + frame.module + hex + "\n";
                ++shown;
                continue;
            }
            for (const std::string& named : it->second) {
                // The limit is checked here too, because one address can expand into several
                // inlined functions. Skipped plumbing frames do not count towards it.
                if (Plumbing(named) || shown == kShown) continue;
                out += "    " + named + "\n";
                ++shown;
            }
        }
    }
    // last can equal 512 only when the table is full, so later allocations may have been counted
    // without a stack.
    if (last == kKept) out += "  (only the first " + std::to_string(kKept) + " stacks are kept)\n";
    return out;
}

} // namespace testsupport

#if KESTRUN_COUNT_ALLOCATIONS
// Replacements of the global allocation functions for the whole program.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // The function is noexcept, so bad_alloc or anything thrown by a new handler must be caught
    // here and turned into null; escaping would terminate the program.
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, a);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, a);
    } catch (...) {
        return nullptr;
    }
}

// Memory from both malloc and posix_memalign is released with free, so every form of delete ends
// here and the size and alignment arguments are not needed.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
#endif
