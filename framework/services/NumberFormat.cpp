/*
 * Turns numbers into text in two ways. Both Fixed overloads reduce the magnitude to a digit string
 * and an exponent, then pad, cut and round it as characters, so no further binary arithmetic can
 * disturb the decimals. General takes the shortest digits from FloatText and only places the point
 * or the exponent. NaN and the infinities leave both paths before any digit work.
 */
#include "framework/services/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/FloatText.h"

namespace Corvel::Scripts::Utilities {
namespace {

const char* NonFinite(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return nullptr;
}

// Decimal digits and exponent of |value| rounded to `significant` digits: value = d.ddd × 10^exponent.
void Digits(double magnitude, int significant, std::string& digits, int& exponent) {
    char buf[64];
    // The e format puts one digit before the point, hence significant - 1 decimals: 1234.5 at 7
    // gives 1.234500e+03, read as digits 1234500 and exponent 3.
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, magnitude);
    const char* p = buf;
    digits.assign(1, *p++);
    if (*p == '.')
        for (++p; *p >= '0' && *p <= '9'; ++p) digits.push_back(*p);
    exponent = std::atoi(p + 1);
}

std::string FixedFromDigits(double value, int significant, int minDecimals, int maxDecimals) {
    if (const char* text = NonFinite(value)) return text;
    if (maxDecimals < minDecimals) maxDecimals = minDecimals;
    std::string digits;
    int exponent = 0;
    Digits(std::fabs(value), significant, digits, exponent);

    // Lay the digits out so at least one stands before the point.
    int point = exponent + 1;
    // 0.05 has exponent -2, so point is -1 and two zeros go in front: 005000000 with the point
    // after the first digit.
    if (point < 1) {
        digits.insert(0, static_cast<std::size_t>(1 - point), '0');
        point = 1;
    }
    if (static_cast<int>(digits.size()) < point) digits.append(static_cast<std::size_t>(point) - digits.size(), '0');

    const std::size_t keep = static_cast<std::size_t>(point + maxDecimals);
    if (digits.size() > keep) {
        const bool up = digits[keep] >= '5';
        digits.resize(keep);
        if (up) {
            // The carry runs left over nines. For 9.96 at one decimal, 99 turns into 00 and i
            // reaches 0, so a 1 goes in front and the point moves right, giving 10.0.
            std::size_t i = keep;
            while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
            if (i == 0) {
                digits.insert(digits.begin(), '1');
                ++point;
            } else {
                ++digits[i - 1];
            }
        }
    } else {
        digits.append(keep - digits.size(), '0');
    }

    std::string whole = digits.substr(0, static_cast<std::size_t>(point));
    const auto firstNonZero = whole.find_first_not_of('0');
    whole = firstNonZero == std::string::npos ? "0" : whole.substr(firstNonZero);
    std::string fraction = digits.substr(static_cast<std::size_t>(point));
    while (static_cast<int>(fraction.size()) > minDecimals && fraction.back() == '0') fraction.pop_back();

    // A value that rounds to zero carries no sign.
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    std::string out = value < 0 && !zero ? "-" : "";
    out += whole;
    if (!fraction.empty()) out += "." + fraction;
    return out;
}

} // namespace

std::string NumberFormat::Fixed(float value, int minDecimals, int maxDecimals) {
    // Seven digits hide the noise of widening to double, where 0.1f is about 0.10000000149.
    return FixedFromDigits(value, 7, minDecimals, maxDecimals);
}

std::string NumberFormat::Fixed(double value, int minDecimals, int maxDecimals) {
    return FixedFromDigits(value, 15, minDecimals, maxDecimals);
}

std::string NumberFormat::General(float value) {
    if (const char* text = NonFinite(value)) return text;
    // Also catches negative zero, which therefore prints without a sign.
    if (value == 0) return "0";
    std::string digits;
    int exponent = 0;
    engine::FloatText::ShortestDigits(value, digits, exponent);

    std::string out = value < 0 ? "-" : "";
    if (exponent >= 7 || exponent < -4) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        char exp[16];
        std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return out + exp;
    }
    // Digits 5 with exponent -2 get one zero after the point: 0.05.
    if (exponent < 0) return out + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    const std::size_t whole = static_cast<std::size_t>(exponent + 1);
    // Digits 15 with exponent 3 need four whole places, so two zeros follow: 1500.
    if (digits.size() <= whole) return out + digits + std::string(whole - digits.size(), '0');
    return out + digits.substr(0, whole) + "." + digits.substr(whole);
}

} // namespace Corvel::Scripts::Utilities
