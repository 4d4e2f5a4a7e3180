/*
 * Rounds doubles to a decimal place in two ways. RoundHalfEven and RoundHalfAwayFromZero scale the
 * binary value and differ only in their rule for an exact half; DatabaseRound rounds the decimal
 * digits. At two places 1.005 gives 1 the first way, as 1.005 * 100 falls just below 100.5, and
 * 1.01 the second.
 */
#include "platform/formats/Rounding.h"

#include "platform/formats/DecimalDigits.h"

#include <cmath>

namespace korva::formats {

namespace {
double powerOfTen(int n)
{
    double p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

template <typename Tie>
double roundScaled(double value, int decimals, Tie tie)
{
    if (!std::isfinite(value))
        return value;
    // Negative decimals round left of the point: 1250 at -2 scales to 12.5 and gives 1200 half to
    // even, 1300 away from zero.
    const double factor = powerOfTen(std::abs(decimals));
    const double x = decimals >= 0 ? value * factor : value / factor;
    // A value so large that scaling it overflows has no digits left at that place: it stays as it is.
    if (!std::isfinite(x))
        return value;
    const double a = std::fabs(x);
    const double f = std::floor(a);
    const double diff = a - f;
    double r = f;
    if (diff > 0.5)
        r = f + 1;
    else if (diff == 0.5)
        r = tie(f);
    // Keeps -0.4 from becoming -0.0.
    if (r == 0)
        return 0.0;
    r = std::copysign(r, x);
    return decimals >= 0 ? r / factor : r * factor;
}
} // namespace

double RoundHalfEven(double value, int decimals)
{
    return roundScaled(value, decimals, [](double f) { return std::fmod(f, 2.0) == 0 ? f : f + 1; });
}

double RoundHalfAwayFromZero(double value, int decimals)
{
    return roundScaled(value, decimals, [](double f) { return f + 1; });
}

double DatabaseRound(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    internal::DecimalDigits d = internal::toDecimal(value);
    d.roundToDecimals(decimals);
    const double r = d.toDouble();
    return r == 0 ? 0.0 : r;
}

} // namespace korva::formats
