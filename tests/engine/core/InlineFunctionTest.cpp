#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>

#include "engine/core/InlineFunction.h"
#include "engine/tween/Tween.h"
#include "support/AllocationCounter.h"

namespace {
using engine::InlineFunction;

// A tween callback holding four checked references (a fight's crowd, giant and unit, say) is
// kept without touching the heap, through copies and moves.
TEST(InlineFunction, FourWeakReferencesFitWithoutAllocating) {
    if (!testsupport::AllocationCounter::Available()) GTEST_SKIP() << testsupport::AllocationCounter::UnavailableReason;
    auto owner = std::make_shared<int>(5);
    std::array<std::weak_ptr<int>, 4> refs{owner, owner, owner, owner};
    int calls = 0;
    testsupport::AllocationCounter counter;
    {
        engine::TweenCallback f = [refs, &calls] {
            for (auto& r : refs)
                if (auto p = r.lock()) calls += *p;
        };
        engine::TweenCallback copy = f;
        engine::TweenCallback moved = std::move(f);
        EXPECT_FALSE(f);
        copy();
        moved();
    }
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(calls, 40);
}

// Larger captures still work (kept on the heap); copies are independent and each is freed once.
TEST(InlineFunction, LargeCapturesAndStateBehaveLikeStdFunction) {
    std::array<int, 64> big{};
    big[63] = 3;
    auto alive = std::make_shared<int>(0);
    InlineFunction<int(int), 16> f = [big, alive, n = 0](int x) mutable { return big[63] + x + ++n; };
    InlineFunction<int(int), 16> g = f;
    EXPECT_EQ(f(1), 5);
    EXPECT_EQ(f(1), 6); // its own counter
    EXPECT_EQ(g(1), 5); // the copy's own
    EXPECT_EQ(alive.use_count(), 3);
    f = nullptr;
    EXPECT_EQ(alive.use_count(), 2);
    g = nullptr;
    EXPECT_EQ(alive.use_count(), 1);
    EXPECT_THROW(g(0), std::bad_function_call);

    InlineFunction<int(int)> empty = std::function<int(int)>();
    EXPECT_FALSE(empty);
    int (*fn)(int) = nullptr;
    EXPECT_FALSE(InlineFunction<int(int)>(fn));
}
} // namespace
