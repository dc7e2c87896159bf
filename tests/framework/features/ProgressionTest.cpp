/*
 * Evaluates arithmetic and geometric progressions through their common base class and compares
 * terms and progress strings with one table. Term 0 is the base value; each later term adds the
 * difference or multiplies by the ratio.
 */
#include <vector>

#include <gtest/gtest.h>

#include "framework/features/ArithmeticProgression.h"
#include "framework/features/GeometricProgression.h"

namespace {
using Corvel::Scripts::Systems::UpgradesSystem::ArithmeticProgression;
using Corvel::Scripts::Systems::UpgradesSystem::BaseProgression;
using Corvel::Scripts::Systems::UpgradesSystem::GeometricProgression;

ArithmeticProgression Arithmetic(float base, float difference) {
    ArithmeticProgression p;
    p.baseValue = base;
    p.difference = difference;
    return p;
}

GeometricProgression Geometric(float base, float ratio) {
    GeometricProgression p;
    p.baseValue = base;
    p.ratio = ratio;
    return p;
}

TEST(Progression, TermsAndProgressStrings) {
    const auto a1 = Arithmetic(10, 5), a2 = Arithmetic(1, 0.1f), a3 = Arithmetic(100, -12.5f);
    const auto g1 = Geometric(10, 1.5f), g2 = Geometric(100, 1.1f), g3 = Geometric(9, 1.3333f),
               g4 = Geometric(64, 0.75f);
    // The string shows the growth per term: the plain difference for arithmetic ones, the
    // percentage change for geometric ones. A ratio of 1.3333 gives (1.3333 - 1) * 100, so
    // "33.33%", and 0.75 gives "-25%".
    struct Case {
        // Points at the named locals above, which have to outlive the table.
        const BaseProgression* progression;
        std::vector<float> terms;
        const char* progress;
    } cases[] = {
        {&a1, {10, 15, 20}, "5"},      {&a2, {1, 1.1f, 1.2f}, "0.1"}, {&a3, {100, 87.5f, 75}, "-12.5"},
        {&g1, {10, 15, 22.5f}, "50%"}, {&g2, {100, 110, 121}, "10%"}, {&g3, {9, 11.9997f, 15.9992f}, "33.33%"},
        {&g4, {64, 48, 36}, "-25%"},
    };
    for (const auto& c : cases) {
        for (int n = 0; n < static_cast<int>(c.terms.size()); ++n)
            EXPECT_NEAR(c.progression->Evaluate(n), c.terms[static_cast<std::size_t>(n)], 1e-3f)
                << c.progress << " term " << n;
        EXPECT_EQ(c.progression->ProgressString(), c.progress);
    }
}
} // namespace
