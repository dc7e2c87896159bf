#pragma once
// Counts every heap allocation of a benchmark program, so a frame's or a cycle's share can be
// reported. Include it from the one source file of a benchmark program.
#include <cstddef>
#include <cstdlib>
#include <new>

namespace benchsupport {
inline long long allocations = 0;

inline void* Allocate(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

inline void* AllocateAligned(std::size_t n, std::align_val_t a) {
    ++allocations;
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
