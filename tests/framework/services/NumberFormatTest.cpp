/*
 * Pins down the text NumberFormat gives for floats and doubles. Fixed takes a least and a greatest
 * number of decimals, while General picks the shortest text that reads back as the same value.
 * Infinities and NaN come out as words from both the fixed and the general form where tested here.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "framework/services/NumberFormat.h"

namespace {
using Corvel::Scripts::Utilities::NumberFormat;

TEST(NumberFormat, FixedRoundsHalfAwayFromZeroOnSignificantDigits) {
    // Digits beyond minDecimals appear only when they are not trailing zeros: with 0 to 2 decimals
    // 50 prints as "50" and 0.125 as "0.13", while 2 to 2 forces "7.00".
    struct Case {
        float value;
        int minDecimals, maxDecimals;
        const char* text;
    } cases[] = {
        {0.0f, 0, 0, "0"},
        {0.05f, 0, 0, "0"},
        {12.6f, 0, 0, "13"},
        {2.5f, 0, 0, "3"},
        {-2.5f, 0, 0, "-3"},
        {-0.4f, 0, 0, "0"}, // no "-0"
        {0.5f, 1, 1, "0.5"},
        {0.45f, 1, 1, "0.5"}, // 0.449999988 reads 0.4500000 at seven digits
        {0.95f, 1, 1, "1.0"},
        {999.96f, 1, 1, "1000.0"},
        {1234567.0f, 0, 0, "1234567"},
        {16777217.0f, 0, 0, "16777220"}, // seven significant digits, then zeros
        {1e30f, 0, 0, "1000000000000000000000000000000"},
        {50.0f, 0, 2, "50"},
        {33.333333f, 0, 2, "33.33"},
        {10.000002f, 0, 2, "10"},
        {-25.0f, 0, 2, "-25"},
        {0.125f, 0, 2, "0.13"},
        {7.0f, 2, 2, "7.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberFormat::Fixed(c.value, c.minDecimals, c.maxDecimals), c.text)
            << c.value << " with " << c.minDecimals << ".." << c.maxDecimals << " decimals";
}

TEST(NumberFormat, FixedDoubleKeepsFifteenDigits) {
    EXPECT_EQ(NumberFormat::Fixed(1.9, 1, 1), "1.9"); // 1.899999... in binary
    EXPECT_EQ(NumberFormat::Fixed(999.9, 1, 1), "999.9");
    EXPECT_EQ(NumberFormat::Fixed(123456789012.3, 1, 1), "123456789012.3");
}

TEST(NumberFormat, GeneralIsShortestRoundTrip) {
    // Exponent form begins at 1e7 and below 0.0001 in these rows: 1234567 and 0.0001 stay plain,
    // 1e7 and 0.00001 do not. The exponent has a sign and at least two digits.
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, "0"},
        {5.0f, "5"},
        {0.1f, "0.1"},
        {-2.5f, "-2.5"},
        {1234567.0f, "1234567"},
        {1e7f, "1E+07"},
        {12345678.0f, "1.2345678E+07"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {0.000012f, "1.2E-05"},
        {3.14159f, "3.14159"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberFormat::General(c.value), c.text) << c.value;
}

TEST(NumberFormat, NonFiniteValuesHaveNames) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(NumberFormat::Fixed(std::nanf(""), 0, 0), "NaN");
    EXPECT_EQ(NumberFormat::Fixed(inf, 1, 1), "Infinity");
    EXPECT_EQ(NumberFormat::Fixed(-inf, 0, 2), "-Infinity");
    EXPECT_EQ(NumberFormat::General(-inf), "-Infinity");
}
} // namespace
