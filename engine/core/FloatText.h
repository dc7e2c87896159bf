#pragma once
#include <string>

namespace engine {

/// The shortest decimal text that reads back as the same float, as std::to_chars gives it.
/// Written on snprintf and strtof so it works on standard libraries without float to_chars.
class FloatText {
public:
    /// The shortest significant digits (no leading zeros) and the decimal exponent of the first
    /// one: 0.0125f gives "125" and -2. The value must be finite and non-zero; the sign is ignored.
    static void ShortestDigits(float value, std::string& digits, int& exponent);
    /// std::to_chars(float) without a format: the shorter of fixed and scientific ("1e+20",
    /// "1e-05"), fixed on a tie. Finite values only.
    static std::string Shortest(float value);
};

} // namespace engine
