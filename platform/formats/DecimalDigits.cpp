#include "platform/formats/DecimalDigits.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace korva::formats::internal {

namespace {
void trim(DecimalDigits &d)
{
    const auto last = d.digits.find_last_not_of('0');
    if (last == std::string::npos) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    d.digits.resize(last + 1);
    const auto first = d.digits.find_first_not_of('0');
    if (first > 0) {
        d.digits.erase(0, first);
        d.exponent -= int(first);
    }
}

// Keeps the first `keep` digits, rounding on the next one.
void roundAt(DecimalDigits &d, int keep)
{
    if (keep >= int(d.digits.size()))
        return;
    // With keep 0 the first digit still decides: 0.05 to one decimal gives 0.1. Below 0 the value
    // is under half a unit and becomes zero.
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    const bool up = d.digits[std::size_t(keep)] >= '5';
    d.digits.resize(std::size_t(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[std::size_t(i)] == '9') {
            d.digits[std::size_t(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[std::size_t(i)];
        } else {
            // Reached when every kept digit was 9: 9.99 to one decimal turns "99" into "00", then
            // "100" with the exponent up from 1 to 2, which is 10.
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    trim(d);
}
} // namespace

void DecimalDigits::roundToDecimals(int decimals)
{
    if (isZero())
        return;
    roundAt(*this, exponent + decimals);
}

void DecimalDigits::roundToSignificant(int count)
{
    if (isZero())
        return;
    roundAt(*this, count);
}

double DecimalDigits::toDouble() const
{
    if (isZero())
        return negative ? -0.0 : 0.0;
    std::string text = "0." + digits + "e" + std::to_string(exponent);
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return negative ? -v : v;
}

DecimalDigits toDecimal(double value, int significant)
{
    DecimalDigits d;
    d.negative = std::signbit(value);
    const double a = std::fabs(value);
    if (a == 0 || !std::isfinite(a))
        return d;
    char buf[64];
    // d.ddddde[+-]xx, correctly rounded by the C library; only the digits and the exponent are read,
    // so the locale's decimal point does not matter.
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, a);
    std::string s(buf);
    const auto e = s.find('e');
    std::string mantissa = s.substr(0, e);
    d.digits.reserve(mantissa.size());
    for (char c : mantissa)
        if (c >= '0' && c <= '9')
            d.digits.push_back(c);
    // printf puts one digit before the point and this form none, hence the added 1.
    d.exponent = std::atoi(s.c_str() + e + 1) + 1;
    trim(d);
    return d;
}

} // namespace korva::formats::internal
