#pragma once
#include <cstddef>

namespace testsupport {

/// Counts heap allocations made on this thread while alive. The test binary replaces the global
/// operator new, so every allocation through new (containers, std::function, strings) is seen.
/// Scopes nest; each reports what happened since it was opened.
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    /// Allocations on this thread since the counter was opened.
    std::size_t Count() const;
    /// Bytes requested by those allocations.
    std::size_t Bytes() const;

private:
    std::size_t startCount_;
    std::size_t startBytes_;
};

} // namespace testsupport
