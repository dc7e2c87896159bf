#pragma once
#include <cstddef>

namespace engine::detail {

/// Where routines' coroutine frames and states live: blocks kept by size class and reused, so
/// starting a routine during play (a press, a burst, a vibration) allocates nothing once a routine
/// of that size has run before. Blocks are never given back; the peak number of routines alive
/// bounds them. Under AddressSanitizer it is plain new and delete, so stale frames are caught.
class RoutineMemory {
public:
    static void* Allocate(std::size_t size);
    static void Free(void* block, std::size_t size) noexcept;
};

/// An allocator over RoutineMemory (for the routine states' shared pointers).
template <class T>
struct RoutineAllocator {
    using value_type = T;
    RoutineAllocator() = default;
    template <class U>
    RoutineAllocator(const RoutineAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(RoutineMemory::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { RoutineMemory::Free(p, n * sizeof(T)); }
    template <class U>
    friend bool operator==(const RoutineAllocator&, const RoutineAllocator<U>&) {
        return true;
    }
};

} // namespace engine::detail
