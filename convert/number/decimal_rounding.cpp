#include "convert/number/decimal_rounding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <span>

#include "convert/number/big_unsigned.h"
#include "convert/number/decimal_scaling.h"
#include "convert/number/powers_of_five.h"
#include "convert/number/uint128.h"

namespace quillon {

using namespace decimal_scaling;

namespace {
// rest against divisor - rest, rest being less than the divisor.
Remainder FromComparison(bool restIsZero, int restAgainstOtherPart) {
  if (restIsZero) return Remainder::Zero;
  if (restAgainstOtherPart < 0) return Remainder::BelowHalf;
  return restAgainstOtherPart == 0 ? Remainder::Half : Remainder::AboveHalf;
}

// n >> bits, known to fit one word, and how the bits shifted out compare with one half; the
// same as the two-word ShiftOut for a number of any width. bits from 1 on.
Truncated ShiftOut(std::span<const uint64_t> n, int bits) {
  const int halfBit = bits - 1;
  const auto halfWord = static_cast<size_t>(halfBit / 64);
  const uint64_t belowHalfBit = (uint64_t{1} << (halfBit % 64)) - 1;
  bool lowerBits = halfWord < n.size() && (n[halfWord] & belowHalfBit) != 0;
  for (size_t word = 0; word < halfWord && word < n.size(); ++word)
    lowerBits = lowerBits || n[word] != 0;
  return {BitsFrom(n, bits), FromCutBits((BitsFrom(n, halfBit) & 1) != 0, lowerBits)};
}

// n / (5^five × 2^shift) for a quotient known to fit one word, 5^five × 2^shift fitting
// one word too. The quotient of n >> shift by the power is estimated by the reciprocal and
// corrected upwards at most twice, so no division instruction is needed.
Truncated DivideByPowerOfFive(UInt128 n, size_t five, int shift) {
  const uint64_t power = WordPowersOfFive[five];
  const ReciprocalOfFive& reciprocal = ReciprocalsOfFive[five];
  const UInt128 scaled = ShiftRight(n, shift);
  const std::array<uint64_t, 3> product = MultiplyToThreeWords(scaled, reciprocal.Multiplier);
  uint64_t quotient = ShiftRight({product[2], product[1]}, reciprocal.Shift - 64).Low;
  const UInt128 back = MultiplyWide(quotient, power);
  UInt128 rest = {scaled.High - back.High - (scaled.Low < back.Low ? 1 : 0), scaled.Low - back.Low};
  while (rest.High != 0 || rest.Low >= power) {
    rest = {rest.High - (rest.Low < power ? 1 : 0), rest.Low - power};
    ++quotient;
  }
  // The whole remainder: the rest of the scaled division and the bits shifted off before it.
  const uint64_t divisor = power << shift;
  const uint64_t remainder =
      (rest.Low << shift) | (shift != 0 ? n.Low & ((uint64_t{1} << shift) - 1) : 0);
  const int against =
      remainder < divisor - remainder ? -1 : (remainder == divisor - remainder ? 0 : 1);
  return {quotient, FromComparison(remainder == 0, against)};
}

// The work within three words: 5^|FiveExponent| fits one or two words, the product three, and a
// divisor one.
bool TruncateFast(uint64_t significand, const Scaling& plan, Truncated& result) {
  if (plan.FiveExponent >= 0) {
    // x below 10^18: the scaling multiplies, and TwoExponent is negative.
    if (FitsOneWord(plan)) {
      result = MultiplyByOneWord(significand, plan);
      return true;
    }
    if (plan.FiveExponent > MaxDoubleWordPowerOfFive) return false;
    result =
        ShiftOut(MultiplyToThreeWords(
                     DoubleWordPowersOfFive[static_cast<size_t>(plan.FiveExponent)], significand),
                 -plan.TwoExponent);
    return true;
  }
  if (-plan.FiveExponent > MaxWordPowerOfFive) return false;
  const auto five = static_cast<size_t>(-plan.FiveExponent);
  if (plan.TwoExponent >= 0) {
    if (plan.TwoExponent > 63) return false;
    result = DivideByPowerOfFive(ShiftLeft(UInt128{0, significand}, plan.TwoExponent), five, 0);
    return true;
  }
  if (std::countl_zero(WordPowersOfFive[five]) < -plan.TwoExponent) return false;
  result = DivideByPowerOfFive(UInt128{0, significand}, five, -plan.TwoExponent);
  return true;
}

// Beyond the few-word work, y is formed from a truncated power of five: significand × 5^b
// exactly, cut to its top 128 bits, times the block power 5^(55a) with FiveExponent = 55a + b.
// Both truncations leave y' = y (1 - e) with e < 2^-118, so y - y' < 2^-54 as y < 2^64.
// The cut-off part of y, its truncated top 64 bits plus at most 2^10 units of 2^-64, then
// decides floor(y) and the comparison with one half unless it lies within that margin of
// 1 or of one half; those rare values go the multi-word way. Out there y is never an integer
// or an integer and a half (5^|FiveExponent| would have to divide the significand, or
// 2^-TwoExponent), so the cut-off part is below or above one half, never equal.
bool TruncateApproximately(uint64_t significand, const Scaling& plan, Truncated& result) {
  if (plan.FiveExponent >= -MaxWordPowerOfFive && plan.FiveExponent <= MaxDoubleWordPowerOfFive)
    return false;
  const int32_t block = plan.FiveExponent >= 0
                            ? plan.FiveExponent / BlockOfFive
                            : -((-plan.FiveExponent + BlockOfFive - 1) / BlockOfFive);
  if (block < LowestBlockOfFive || block > HighestBlockOfFive) return false;
  const std::array<uint64_t, 3> exact = MultiplyToThreeWords(
      DoubleWordPowersOfFive[static_cast<size_t>(plan.FiveExponent - block * BlockOfFive)],
      significand);
  int top = 64 * 3;  // the bit length of the exact product
  for (size_t word = 3; word-- > 0 && exact[word] == 0;) top -= 64;
  top -= std::countl_zero(exact[static_cast<size_t>(top / 64 - 1)]);
  const ApproximatePower scaled{{BitsFrom(exact, top - 64), BitsFrom(exact, top - 128)}, top - 128};
  const ApproximatePower& power = BlockPowersOfFive[static_cast<size_t>(block - LowestBlockOfFive)];
  const ApproximatePower product = MultiplyTruncated(scaled, power);
  // y' = product × 2^TwoExponent, its integer part from bit position cut of the significand on.
  const int32_t cut = -(product.Exponent + plan.TwoExponent);
  if (cut < 64 || cut > 128) return false;
  const std::array<uint64_t, 2> words = {product.Significand.Low, product.Significand.High};
  const uint64_t fraction = BitsFrom(words, cut - 64);
  constexpr uint64_t Margin = uint64_t{1} << 11;
  constexpr uint64_t HalfUnit = uint64_t{1} << 63;
  if (fraction >= ~uint64_t{0} - Margin || (fraction < HalfUnit && fraction >= HalfUnit - Margin))
    return false;
  result = {BitsFrom(words, cut),
            fraction >= HalfUnit ? Remainder::AboveHalf : Remainder::BelowHalf};
  return true;
}

// num / den for a quotient known to be below 10^19. The quotient is first estimated from
// the top 64 bits of den, which can only overshoot, by at most two.
Truncated DivideSmallQuotient(const BigUnsigned& num, const BigUnsigned& den) {
  const int low = std::max(den.BitLength() - 64, 0);
  uint64_t quotient = DivideWide({BitsFrom(num.Words(), low + 64), BitsFrom(num.Words(), low)},
                                 BitsFrom(den.Words(), low))
                          .Quotient;
  BigUnsigned product = den;
  product.MultiplyBy(quotient);
  while (Compare(product, num) > 0) {
    --quotient;
    product.Subtract(den);
  }
  BigUnsigned rest = num;
  rest.Subtract(product);
  BigUnsigned otherPart = den;
  otherPart.Subtract(rest);
  return {quotient, FromComparison(rest.BitLength() == 0, Compare(rest, otherPart))};
}

Truncated TruncateMultiWord(uint64_t significand, const Scaling& plan) {
  if (plan.FiveExponent >= 0) {
    BigUnsigned n = BigUnsigned::PowerOfFive(plan.FiveExponent);
    n.MultiplyBy(significand);
    return ShiftOut(n.Words(), -plan.TwoExponent);
  }
  BigUnsigned den = BigUnsigned::PowerOfFive(-plan.FiveExponent);
  if (plan.TwoExponent < 0) den.ShiftLeft(-plan.TwoExponent);
  BigUnsigned num(significand);
  if (plan.TwoExponent > 0) num.ShiftLeft(plan.TwoExponent);
  return DivideSmallQuotient(num, den);
}

// When y reached 10^18 the guess of P was one too low: one more digit is cut off.
Truncated DivideByTen(Truncated t) {
  const uint64_t digit = t.Quotient % 10;
  Remainder rest = Remainder::AboveHalf;
  if (digit < 5)
    rest = digit == 0 && t.Rest == Remainder::Zero ? Remainder::Zero : Remainder::BelowHalf;
  else if (digit == 5)
    rest = t.Rest == Remainder::Zero ? Remainder::Half : Remainder::AboveHalf;
  return {t.Quotient / 10, rest};
}

EighteenDigits Round(Truncated scaled, int32_t exponent) {
  if (scaled.Quotient >= TenToThe18) {
    scaled = DivideByTen(scaled);
    ++exponent;
  }
  const bool up = scaled.Rest == Remainder::AboveHalf ||
                  (scaled.Rest == Remainder::Half && (scaled.Quotient & 1) != 0);
  uint64_t digits = scaled.Quotient + (up ? 1 : 0);
  if (digits == TenToThe18) {
    digits = TenToThe17;
    ++exponent;
  }
  return {digits, exponent};
}

// The cheapest exact way the plan allows: within three words, then from the truncated power,
// then by multi-word arithmetic.
Truncated Truncate(uint64_t significand, const Scaling& plan) {
  Truncated scaled;
  if (TruncateFast(significand, plan, scaled) || TruncateApproximately(significand, plan, scaled))
    return scaled;
  return TruncateMultiWord(significand, plan);
}
}  // namespace

FifteenDigits RoundToFifteenDigitsBeyondOneWord(uint64_t significand,
                                                const decimal_scaling::Scaling& plan) {
  return CutToFifteen(Truncate(significand, plan), plan.DecimalExponent);
}

EighteenDigits RoundToEighteenDigits(uint64_t significand, int32_t binaryExponent) {
  const Scaling plan = PlanScaling(binaryExponent);
  return Round(Truncate(significand, plan), plan.DecimalExponent);
}

EighteenDigits RoundToEighteenDigitsMultiWord(uint64_t significand, int32_t binaryExponent) {
  const Scaling plan = PlanScaling(binaryExponent);
  return Round(TruncateMultiWord(significand, plan), plan.DecimalExponent);
}

}  // namespace quillon
