#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace testsupport {

/// Counts heap allocations made on this thread while alive. The test and benchmark programs
/// replace the global operator new with the counting one in AllocationCounter.cpp, so every
/// allocation through new (containers, std::function, strings) is seen. Scopes nest; each reports
/// what happened since it was opened.
///
/// Under AddressSanitizer the sanitizer's own operator new stays in place and nothing is counted:
/// check Available() and skip with UnavailableReason.
///
/// To find where allocations come from, KeepStacks(true) keeps the call stack of each one (the
/// first few hundred), and Where() names them with file and line.
class AllocationCounter {
public:
    static constexpr const char* UnavailableReason =
        "allocations are not counted in a sanitizer build (the sanitizer replaces operator new)";
    /// Whether allocations are counted in this build.
    static bool Available();

    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    /// Allocations on this thread since the counter was opened.
    std::size_t Count() const;
    /// Bytes requested by those allocations.
    std::size_t Bytes() const;

    /// Starts or stops keeping the call stacks of this thread's counted allocations.
    void KeepStacks(bool on);
    /// How many stacks are kept so far (an index to pass to Where).
    std::size_t StacksKept() const;
    /// The kept allocations with index in [first, last): size and call stack of each, a line a
    /// frame, named with file and line where the program has debug information. Not counted itself.
    std::string Where(std::size_t first = 0, std::size_t last = SIZE_MAX) const;

private:
    std::size_t startCount_;
    std::size_t startBytes_;
};

} // namespace testsupport
