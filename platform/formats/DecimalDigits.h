#pragma once

#include <string>

namespace korva::formats::internal {

// A non-negative decimal number as digits and the position of the decimal point:
// value = 0.d1d2d3... * 10^exponent. Zero has no digits.
struct DecimalDigits
{
    std::string digits; // no leading or trailing zeros
    int exponent = 0;
    bool negative = false;

    bool isZero() const { return digits.empty(); }
    // Keeps `decimals` places after the point, the dropped part rounded half away from zero.
    void roundToDecimals(int decimals);
    // Keeps `count` significant digits, rounded half away from zero.
    void roundToSignificant(int count);
    double toDouble() const;
};

// The value's decimal digits, correctly rounded to `significant` digits.
DecimalDigits toDecimal(double value, int significant = 15);

} // namespace korva::formats::internal
