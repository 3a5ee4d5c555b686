// Exact rounding of a binary floating-point magnitude to 18 significant decimal digits, and
// from there to the 15 of the floating-point text.
#pragma once

#include <cstdint>

#include "convert/number/decimal_scaling.h"

namespace quillon {

// The magnitude 0.Digits × 10^Exponent, Digits holding exactly 18 decimal digits.
struct EighteenDigits {
  uint64_t Digits = 0;
  int32_t Exponent = 0;

  friend bool operator==(const EighteenDigits&, const EighteenDigits&) = default;
};

// Rounds significand × 2^binaryExponent (significand with its top bit set) to the nearest
// number of 18 digits, a tie going to the even neighbour. The exponent is that of the
// 80-bit extended format's finite values, from -16445 to 16320.
EighteenDigits RoundToEighteenDigits(uint64_t significand, int32_t binaryExponent);

// Where 5^FiveExponent does not fit one word: the rest of RoundToFifteenDigits.
FifteenDigits RoundToFifteenDigitsBeyondOneWord(uint64_t significand,
                                                const decimal_scaling::Scaling& plan);

// Both roundings of the floating-point text: to 18 digits as RoundToEighteenDigits does,
// then to 15, the 16th digit deciding half up. The first rounding's exact remainder is
// needed only where it can move the 16th digit.
inline FifteenDigits RoundToFifteenDigits(uint64_t significand, int32_t binaryExponent) {
  using namespace decimal_scaling;
  const Scaling plan = PlanScaling(binaryExponent);
  if (FitsOneWord(plan))
    return CutToFifteen(MultiplyByOneWord(significand, plan), plan.DecimalExponent);
  return RoundToFifteenDigitsBeyondOneWord(significand, plan);
}

// The same by multi-word arithmetic for every exponent; RoundToEighteenDigits uses it where
// a few words do not hold the work, and tests hold the two paths against each other.
EighteenDigits RoundToEighteenDigitsMultiWord(uint64_t significand, int32_t binaryExponent);

}  // namespace quillon
