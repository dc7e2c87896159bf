/*
 * Compares FloatText with the standard library's to_chars, which serves as the reference for both
 * the printed text and the separate digits and exponent. A table covers chosen values, and a long
 * run of random bit patterns covers the rest of the float range.
 */
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/FloatText.h"

namespace {

std::string StdShortest(float value) {
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

// Splits the scientific form into digits without the point and a decimal exponent: 123.5 prints as
// 1.235e+02 and gives "1235" and 2. The sign is dropped by fabs.
std::string StdScientificDigits(float value, int& exponent) {
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    const std::string sci(buf, result.ptr);
    const auto e = sci.find('e');
    std::string digits;
    for (std::size_t i = 0; i < e; ++i)
        if (sci[i] != '.') digits.push_back(sci[i]);
    exponent = std::atoi(sci.c_str() + e + 1);
    return digits;
}

// The web build has no float to_chars, so both builds print through FloatText; it must give the
// standard library's text exactly, or roads and reports would differ between the builds.
TEST(FloatText, MatchesStandardShortestText) {
    const float table[] = {1.0f,        0.1f,    0.5f,    123.5f,          1e20f,  1e-5f,     0.0001f, 1234567.0f,
                           12345678.0f, 3.0e38f, 1e-45f,  1.17549435e-38f, 7.2f,   -7.2f,     100.0f,  1e7f,
                           16777216.0f, 0.3f,    2.5e-3f, 65536.0f,        1.0e9f, 99999.99f, -0.0f};
    for (float v : table) EXPECT_EQ(engine::FloatText::Shortest(v), StdShortest(v)) << v;
}

TEST(FloatText, MatchesStandardOnRandomBitPatterns) {
    // The fixed seed makes a failure repeatable, and the bits printed with it identify the float
    // exactly.
    std::mt19937 rng(7);
    int checked = 0;
    while (checked < 200000) {
        const std::uint32_t bits = rng();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        // Infinities and NaNs are skipped without being counted, so 200000 finite values are
        // really compared.
        if (!std::isfinite(v)) continue;
        ++checked;
        ASSERT_EQ(engine::FloatText::Shortest(v), StdShortest(v)) << bits;
        if (v == 0) continue;
        std::string digits;
        int exponent = 0, stdExponent = 0;
        engine::FloatText::ShortestDigits(v, digits, exponent);
        ASSERT_EQ(digits, StdScientificDigits(v, stdExponent)) << bits;
        ASSERT_EQ(exponent, stdExponent) << bits;
    }
}

} // namespace
