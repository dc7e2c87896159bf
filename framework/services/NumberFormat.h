#pragma once
#include <string>

namespace Corvel::Scripts::Utilities {

/// Number texts in the invariant culture ("." as decimal separator, no group separators), with the
/// rounding of the custom patterns "0", "0.0" and "0.##": the value is first taken to its
/// significant decimal digits (7 for single precision, 15 for double), then rounded half away
/// from zero to the wanted decimals. Non-finite values read "NaN", "Infinity", "-Infinity".
class NumberFormat {
public:
    /// At least `minDecimals` and at most `maxDecimals` decimals: "0" is (0, 0), "0.0" is (1, 1),
    /// "0.##" is (0, 2).
    static std::string Fixed(float value, int minDecimals, int maxDecimals);
    static std::string Fixed(double value, int minDecimals, int maxDecimals);
    /// The general format: the shortest text that reads back as the same single-precision value,
    /// in exponent form ("1E+07", "1E-05") from 10^7 up and below 10^-4.
    static std::string General(float value);
};

} // namespace Corvel::Scripts::Utilities
