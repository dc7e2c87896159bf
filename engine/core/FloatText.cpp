#include "engine/core/FloatText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

void FloatText::ShortestDigits(float value, std::string& digits, int& exponent) {
    const float magnitude = std::fabs(value);
    char buf[48];
    // The correctly rounded P-digit decimal is the nearest one of P digits, so the first P that
    // reads back is the shortest, and of equal-length candidates it is the closest.
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision - 1, static_cast<double>(magnitude));
        if (std::strtof(buf, nullptr) == magnitude) break;
    }
    digits.clear();
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') digits.push_back(*p);
    exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

std::string FloatText::Shortest(float value) {
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    std::string digits;
    int exponent = 0;
    ShortestDigits(value, digits, exponent);
    const std::string sign = value < 0 ? "-" : "";
    const int count = static_cast<int>(digits.size());

    std::string fixed;
    if (exponent >= count - 1) {
        // Whole numbers in fixed form are printed exactly, as printf's %.0f does, not zero-padded.
        char whole[64];
        std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(std::fabs(value)));
        fixed = whole;
    } else if (exponent >= 0)
        fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exponent + 1));
    else
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;

    std::string scientific = digits.substr(0, 1);
    if (count > 1) scientific += "." + digits.substr(1);
    const int e = std::abs(exponent);
    scientific += std::string(exponent < 0 ? "e-" : "e+") + (e < 10 ? "0" : "") + std::to_string(e);
    return sign + (scientific.size() < fixed.size() ? scientific : fixed);
}

} // namespace engine
