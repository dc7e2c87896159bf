#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
// Plain thread-locals with constant initialisation: reading them never allocates.
thread_local int depth = 0;
thread_local std::size_t count = 0;
thread_local std::size_t bytes = 0;

void Note(std::size_t size) {
    if (depth > 0) {
        ++count;
        bytes += size;
    }
}

void* Allocate(std::size_t size) {
    Note(size);
    if (size == 0) size = 1;
    for (;;) {
        if (void* p = std::malloc(size)) return p;
        if (std::new_handler handler = std::get_new_handler())
            handler();
        else
            throw std::bad_alloc();
    }
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    Note(size);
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
} // namespace

namespace testsupport {

AllocationCounter::AllocationCounter() : startCount_(count), startBytes_(bytes) { ++depth; }
AllocationCounter::~AllocationCounter() { --depth; }
std::size_t AllocationCounter::Count() const { return count - startCount_; }
std::size_t AllocationCounter::Bytes() const { return bytes - startBytes_; }

} // namespace testsupport

// Replacements of the global allocation functions for the whole test binary.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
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
