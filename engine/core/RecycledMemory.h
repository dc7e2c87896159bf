#pragma once
#include <cstddef>
#include <memory>
#include <utility>

namespace engine {

/// Memory for what play makes again and again: routines' coroutine frames and states, and the
/// states a state machine is handed for one use (a fight, the game over). Blocks are kept by size
/// class and reused, and a few of each small class are set aside when the engine is made, so
/// making one during play allocates nothing. Blocks are never given back; the peak number alive
/// bounds them. Under AddressSanitizer it is plain new and delete, so stale blocks are caught.
class RecycledMemory {
public:
    static void* Allocate(std::size_t size);
    static void Free(void* block, std::size_t size) noexcept;
    /// Sets aside the blocks made ahead (once; the engine does it when it is made).
    static void Prepare();
};

/// An allocator over RecycledMemory (for shared pointers made during play).
template <class T>
struct RecycledAllocator {
    using value_type = T;
    RecycledAllocator() = default;
    template <class U>
    RecycledAllocator(const RecycledAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(RecycledMemory::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { RecycledMemory::Free(p, n * sizeof(T)); }
    template <class U>
    friend bool operator==(const RecycledAllocator&, const RecycledAllocator<U>&) {
        return true;
    }
};

/// std::make_shared over RecycledMemory.
template <class T, class... A>
std::shared_ptr<T> MakeRecycled(A&&... args) {
    return std::allocate_shared<T>(RecycledAllocator<T>(), std::forward<A>(args)...);
}

} // namespace engine
