/*
 * Recycles blocks through one linked free list per 64-byte size class: Free pushes a block onto
 * its class's list, and Allocate pops from there before asking the heap. Both work out the class
 * from the size, so Free must be given the same size that was allocated.
 */
#include "engine/core/RoutineMemory.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KESTRUN_ROUTINE_MEMORY_PLAIN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTRUN_ROUTINE_MEMORY_PLAIN 1
#endif
#endif

namespace engine::detail {
#if !defined(KESTRUN_ROUTINE_MEMORY_PLAIN)
namespace {
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 32; // up to 2 KB; larger frames go straight to the heap

// The link is stored inside the freed block itself, so the lists need no memory of their own.
struct FreeBlock {
    FreeBlock* next;
};

FreeBlock*& Head(std::size_t sizeClass) {
    static FreeBlock* heads[kClasses] = {};
    return heads[sizeClass];
}

// Rounds up to whole granules: 100 bytes give class 2, a 128-byte block. 1984 bytes give 31, the
// last pooled class, while 1985 give 32 and go to the heap.
std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule; }
} // namespace
#endif

void* RoutineMemory::Allocate(std::size_t size) {
#if !defined(KESTRUN_ROUTINE_MEMORY_PLAIN)
    const std::size_t c = ClassOf(size);
    if (c < kClasses) {
        if (FreeBlock* b = Head(c)) {
            Head(c) = b->next;
            return b;
        }
        return ::operator new(c* kGranule);
    }
#endif
    return ::operator new(size);
}

void RoutineMemory::Free(void* block, [[maybe_unused]] std::size_t size) noexcept {
    if (!block) return;
#if !defined(KESTRUN_ROUTINE_MEMORY_PLAIN)
    const std::size_t c = ClassOf(size);
    if (c < kClasses) {
        auto* b = static_cast<FreeBlock*>(block);
        b->next = Head(c);
        Head(c) = b;
        return;
    }
#endif
    ::operator delete(block);
}

} // namespace engine::detail
