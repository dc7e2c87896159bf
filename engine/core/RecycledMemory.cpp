/*
 * Keeps freed blocks in one linked list per size class and serves later requests of that class
 * from it. Allocate takes the head of the list or falls back to the heap, Free pushes the block
 * back, and Prepare fills the lists beforehand. Allocate and Free both work out the class from the
 * size, so a block must be freed with the size it was asked for. The lists have no lock.
 */
#include "engine/core/RecycledMemory.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KESTRUN_RECYCLED_MEMORY_PLAIN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTRUN_RECYCLED_MEMORY_PLAIN 1
#endif
#endif

namespace engine {
#if !defined(KESTRUN_RECYCLED_MEMORY_PLAIN)
namespace {
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 32; // up to 2 KB; larger frames go straight to the heap
// Made ahead: blocks of each class up to 1 KB, more of the small ones routine states and frames
// take (about 31 KB in all).
constexpr std::size_t kPreparedClasses = 16;
constexpr std::size_t kSmallClasses = 8;
constexpr int kPreparedSmall = 8;
constexpr int kPreparedLarge = 2;

// The link lies in the free block's own first bytes, so the lists need no memory of their own.
struct FreeBlock {
    FreeBlock* next;
};

FreeBlock*& Head(std::size_t sizeClass) {
    static FreeBlock* heads[kClasses] = {};
    return heads[sizeClass];
}

// Rounds up to whole granules: 64 bytes are class 1, 65 are class 2.
std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule; }
} // namespace
#endif

void* RecycledMemory::Allocate(std::size_t size) {
#if !defined(KESTRUN_RECYCLED_MEMORY_PLAIN)
    const std::size_t c = ClassOf(size);
    if (c < kClasses) {
        if (FreeBlock* b = Head(c)) {
            Head(c) = b->next;
            return b;
        }
        // The full class size is allocated, not just the request: a block made for 100 bytes has
        // 128 and can later serve any request of class 2.
        return ::operator new(c* kGranule);
    }
#endif
    return ::operator new(size);
}

void RecycledMemory::Free(void* block, [[maybe_unused]] std::size_t size) noexcept {
    if (!block) return;
#if !defined(KESTRUN_RECYCLED_MEMORY_PLAIN)
    const std::size_t c = ClassOf(size);
    // The same test as in Allocate, so blocks too large for a class go back to the heap they came
    // from.
    if (c < kClasses) {
        auto* b = static_cast<FreeBlock*>(block);
        b->next = Head(c);
        Head(c) = b;
        return;
    }
#endif
    ::operator delete(block);
}

void RecycledMemory::Prepare() {
#if !defined(KESTRUN_RECYCLED_MEMORY_PLAIN)
    static bool prepared = false;
    // A second call would add another full set of blocks to the lists.
    if (prepared) return;
    prepared = true;
    for (std::size_t c = 1; c <= kPreparedClasses; ++c)
        for (int i = 0; i < (c <= kSmallClasses ? kPreparedSmall : kPreparedLarge); ++i) {
            auto* b = static_cast<FreeBlock*>(::operator new(c* kGranule));
            b->next = Head(c);
            Head(c) = b;
        }
#endif
}

} // namespace engine
