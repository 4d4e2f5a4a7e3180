#pragma once

namespace korva::formats {

// The three roundings of the module. Each rule names the one it uses; they give different results on
// some values (1.005 to two places: 1.00, 1.00 and 1.01), so they must not be mixed up.

// Rounds the binary value scaled by 10^decimals to the nearest integer, a tie going to the even
// neighbour (the run time's RoundTo): 0.125 -> 0.12, 0.375 -> 0.38, 1.005 -> 1.00.
double RoundHalfEven(double value, int decimals = 2);

// Rounds the binary value scaled by 10^decimals to the nearest integer, a tie going away from zero:
// 0.125 -> 0.13, -0.125 -> -0.13, 1.005 -> 1.00 (1.005 * 100 lies just below 100.5).
double RoundHalfAwayFromZero(double value, int decimals = 2);

// The database's ROUND on a decimal number: the value's 15 significant decimal digits rounded half away
// from zero, as ROUND does on a NUMERIC column: 1.005 -> 1.01, 2.5 -> 3 with 0 places, 1250 -> 1300
// with -2 places.
double DatabaseRound(double value, int decimals = 0);

} // namespace korva::formats
