// The steps of the exact decimal scaling that the rounding of nearly every value takes: the
// plan of the scaling, one product and a shift, and the cut to 15 digits. Inline, so that the
// floating-point text of a common value makes no call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "convert/number/branch_free.h"
#include "convert/number/powers_of_five.h"
#include "convert/number/uint128.h"

namespace quillon {

// The magnitude 0.Digits × 10^Exponent, Digits holding exactly 15 decimal digits.
struct FifteenDigits {
  uint64_t Digits = 0;
  int32_t Exponent = 0;

  friend bool operator==(const FifteenDigits&, const FifteenDigits&) = default;
};

namespace decimal_scaling {

inline constexpr uint64_t TenToThe14 = 100000000000000u;
inline constexpr uint64_t TenToThe15 = 1000000000000000u;
inline constexpr uint64_t TenToThe17 = 100000000000000000u;
inline constexpr uint64_t TenToThe18 = 1000000000000000000u;

// How the part cut off by truncation compares with one half.
enum class Remainder { Zero, BelowHalf, Half, AboveHalf };

struct Truncated {
  uint64_t Quotient = 0;
  Remainder Rest = Remainder::Zero;
};

// x = significand × 2^binaryExponent is scaled to y = x × 10^FiveExponent = significand ×
// 5^FiveExponent × 2^TwoExponent. DecimalExponent is the first guess of the exponent P of the
// text, |x| = 0.D × 10^P: it is the true one or one below it, so y lies in [10^17, 10^19).
struct Scaling {
  int32_t DecimalExponent = 0;
  int32_t FiveExponent = 0;  // also the power of ten x is scaled by
  int32_t TwoExponent = 0;
};

// floor(k × log10 2) + 1 for the top bit of x at 2^k. The 32-bit fixed-point constant gives
// the exact floor for every |k| up to 16500, which covers the extended format.
inline Scaling PlanScaling(int32_t binaryExponent) {
  const int64_t topBit = binaryExponent + 63;
  const auto exponent = static_cast<int32_t>((topBit * 1292913986) >> 32) + 1;
  const int32_t five = 18 - exponent;
  return {exponent, five, binaryExponent + five};
}

inline Remainder FromCutBits(bool halfBit, bool lowerBits) {
  if (halfBit) return lowerBits ? Remainder::AboveHalf : Remainder::Half;
  return lowerBits ? Remainder::BelowHalf : Remainder::Zero;
}

// n >> bits, and how the bits shifted out compare with one half; bits from 1 to 127.
inline Truncated ShiftOut(UInt128 n, int bits) {
  const UInt128 cut = ShiftLeft(n, 128 - bits);
  return {ShiftRight(n, bits).Low,
          FromCutBits((cut.High >> 63) != 0, (cut.High << 1) != 0 || cut.Low != 0)};
}

// x below 10^18 and from about 10^-9 on: 5^FiveExponent fits one word.
inline bool FitsOneWord(const Scaling& plan) {
  return plan.FiveExponent >= 0 && plan.FiveExponent <= MaxWordPowerOfFive;
}

// For such x: y is one product, shifted; in the compiler's 128-bit type where it has one, whose
// shifts by a varying count need no branch.
inline Truncated MultiplyByOneWord(uint64_t significand, const Scaling& plan) {
  const uint64_t power = WordPowersOfFive[static_cast<size_t>(plan.FiveExponent)];
#if defined(__SIZEOF_INT128__)
  const unsigned __int128 product = static_cast<unsigned __int128>(significand) * power;
  const int bits = -plan.TwoExponent;
  const unsigned __int128 cut = product << (128 - bits);
  return {static_cast<uint64_t>(product >> bits), FromCutBits((cut >> 127) != 0, (cut << 1) != 0)};
#else
  return ShiftOut(MultiplyWide(significand, power), -plan.TwoExponent);
#endif
}

// With y = Quotient + a rest below 1, the first rounding gives N = round(y), ties to even, and
// the second M = N / 1000 rounded up when N's last three digits are 500 or more. Those are
// 500 or more exactly when the truncated digits r are, except for r = 499, odd, which the
// first rounding lifts to 500 when the rest is one half or more; r = 999 may carry into the
// next thousand, and M is then rounded up as well.
// From 10^18 on one digit more is cut off: N ends in 500 or more when r, now the last four
// digits, is 5000 or more, or 4995 to 4999, whose fifth and later digits are one half or
// more of N's last unit and lift ...499 to ...500, a tie going to the even 500 too.
// Both cuts are formed and one is chosen: whether y reached 10^18 varies from value to value.
inline FifteenDigits CutToFifteen(Truncated scaled, int32_t exponent) {
  const uint64_t y = scaled.Quotient;
  const bool wide = y >= TenToThe18;
  const uint64_t m3 = y / 1000, r3 = y - m3 * 1000;
  const uint64_t m4 = y / 10000, r4 = y - m4 * 10000;
  const bool halfOrMore = scaled.Rest == Remainder::Half || scaled.Rest == Remainder::AboveHalf;
  const bool up3 = (r3 >= 500) | ((r3 == 499) & halfOrMore);
  const bool up4 = r4 >= 4995;
  const uint64_t m = Choose(wide, m4 + (up4 ? 1u : 0u), m3 + (up3 ? 1u : 0u));
  exponent += wide ? 1 : 0;
  if (m == TenToThe15) return {TenToThe14, exponent + 1};
  return {m, exponent};
}
}  // namespace decimal_scaling
}  // namespace quillon
