#pragma once
// Counts every heap allocation of a benchmark program, so a frame's or a cycle's share can be
// reported. Include it from the one source file of a benchmark program.
//
// To find where allocations come from: run with KESTRUN_TRACE_ALLOCATIONS=1 and every allocation
// made while `benchsupport::tracing` is set prints its call stack on stderr (symbolise with
// addr2line, or build with -rdynamic for names).
#include <cstddef>
#include <cstdlib>
#include <execinfo.h>
#include <new>
#include <string>
#include <unistd.h>

namespace benchsupport {
inline long long allocations = 0;
inline bool tracing = false;

inline void Trace() {
    static const bool wanted = std::getenv("KESTRUN_TRACE_ALLOCATIONS") != nullptr;
    static bool inside = false;
    if (!wanted || inside) return;
    inside = true;
    void* frames[24];
    const int n = ::backtrace(frames, 24);
    static const char mark[] = "-- allocation\n";
    (void)!::write(2, mark, sizeof mark - 1);
    ::backtrace_symbols_fd(frames, n, 2);
    inside = false;
}

/// Marks the end of a frame in the trace, so a reader can tell the frames apart.
inline void TraceMark(const char* text) {
    static const bool wanted = std::getenv("KESTRUN_TRACE_ALLOCATIONS") != nullptr;
    if (!wanted) return;
    (void)!::write(2, text, std::char_traits<char>::length(text));
}

inline void* Allocate(std::size_t n) {
    ++allocations;
    if (tracing) Trace();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

inline void* AllocateAligned(std::size_t n, std::align_val_t a) {
    ++allocations;
    if (tracing) Trace();
    const std::size_t align = static_cast<std::size_t>(a);
    const std::size_t size = (n + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, size ? size : align)) return p;
    throw std::bad_alloc();
}
} // namespace benchsupport

void* operator new(std::size_t n) { return benchsupport::Allocate(n); }
void* operator new[](std::size_t n) { return benchsupport::Allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return benchsupport::AllocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return benchsupport::AllocateAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
