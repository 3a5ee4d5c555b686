#include "convert/number/decimal_rounding.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "convert/number/big_unsigned.h"
#include "convert/number/extended.h"
#include "convert/number/powers_of_five.h"
#include "convert/number/uint128.h"

namespace quillon {
namespace {

constexpr uint64_t IntegerBit = uint64_t{1} << 63;
constexpr int32_t FirstBinaryExponent = 1 - ExtendedExponentBias - 63;     // exponent field 1
constexpr int32_t LastBinaryExponent = 32766 - ExtendedExponentBias - 63;  // exponent field 32766

// An integer as significand and binary exponent.
EighteenDigits RoundInteger(uint64_t n) {
  const int shift = std::countl_zero(n);
  return RoundToEighteenDigits(n << shift, -shift);
}

TEST(RoundToEighteenDigits, BreaksTiesTowardsTheEvenNeighbour) {
  const struct {
    uint64_t Value;
    EighteenDigits Rounded;
  } rows[] = {
      {1000000000000004985u, {100000000000000498u, 19}},
      {1000000000000004995u, {100000000000000500u, 19}},
      {1000000000000004975u, {100000000000000498u, 19}},
      {1000000000000004986u, {100000000000000499u, 19}},
      {12345678901234567850u, {123456789012345678u, 20}},  // two digits cut: 50 is a tie
      {12345678901234567750u, {123456789012345678u, 20}},
      {12345678901234567851u, {123456789012345679u, 20}},
      {9999999999999999995u, {100000000000000000u, 20}},  // the tie carries to 10^18
      {999999999999999999u, {999999999999999999u, 18}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Value);
    EXPECT_EQ(RoundInteger(row.Value), row.Rounded);
  }
}

TEST(RoundToEighteenDigits, FindsTheDecimalExponentAtPowersOfTen) {
  // Values at the first or the last digit string of a decade.
  EXPECT_EQ(RoundToEighteenDigits(IntegerBit, -64), (EighteenDigits{500000000000000000u, 0}));
  EXPECT_EQ(RoundToEighteenDigits(IntegerBit, -67), (EighteenDigits{625000000000000000u, -1}));
  EXPECT_EQ(RoundInteger(1), (EighteenDigits{100000000000000000u, 1}));
  EXPECT_EQ(RoundInteger(10), (EighteenDigits{100000000000000000u, 2}));
  EXPECT_EQ(RoundInteger(9), (EighteenDigits{900000000000000000u, 1}));
  EXPECT_EQ(RoundInteger(10000000000000000000u), (EighteenDigits{100000000000000000u, 20}));
}

// The fast path and the multi-word path must agree wherever both apply, which is every
// exponent: the multi-word path takes all of them.
TEST(RoundToEighteenDigits, FastAndMultiWordPathsAgree) {
  std::mt19937_64 random(20261222);
  auto check = [](uint64_t significand, int32_t exponent) {
    ASSERT_EQ(RoundToEighteenDigits(significand, exponent),
              RoundToEighteenDigitsMultiWord(significand, exponent))
        << std::hex << significand << " " << std::dec << exponent;
  };
  for (int32_t exponent = -300; exponent <= 300; ++exponent) {
    check(IntegerBit, exponent);
    check(~uint64_t{0}, exponent);
    for (int i = 0; i < 50; ++i) check(IntegerBit | random(), exponent);
  }
  // Beyond the few-word work, where a truncated power of five is used, sparsely.
  for (int32_t exponent = FirstBinaryExponent; exponent <= LastBinaryExponent; exponent += 7) {
    check(IntegerBit, exponent);
    check(~uint64_t{0}, exponent);
    for (int i = 0; i < 4; ++i) check(IntegerBit | random(), exponent);
  }
  // Exact halves and integers, where the cut-off part is zero or one half.
  for (uint64_t n = 1; n < 20000; ++n) {
    const uint64_t value = n * 1000000000000000u + 5;
    const int shift = std::countl_zero(value);
    for (int32_t extra = -3; extra <= 3; ++extra) check(value << shift, -shift + extra);
  }
}

// Multiples of 10^d and odd multiples of 10^d / 2 cut exactly or at one half where the
// scaling divides by 5^d, for every power the division by reciprocal knows.
TEST(RoundToEighteenDigits, DividesExactlyAtWholeAndHalfQuotients) {
  std::mt19937_64 random(527);
  for (int d = 1; d <= 27; ++d) {
    const uint64_t power = WordPowersOfFive[static_cast<size_t>(d)];
    for (int i = 0; i < 300; ++i) {
      const uint64_t q = random() % (~uint64_t{0} / power) + 1;
      const uint64_t multiple = q * power;
      const int shift = std::countl_zero(multiple);
      for (int32_t twos : {d, d - 1, d + 1}) {
        ASSERT_EQ(RoundToEighteenDigits(multiple << shift, twos - shift),
                  RoundToEighteenDigitsMultiWord(multiple << shift, twos - shift))
            << q << " " << d << " " << twos;
      }
    }
  }
}

// glibc formats the 80-bit long double exactly, so where both exist it is an independent
// witness of the 18-digit rounding over the whole exponent range.
TEST(RoundToEighteenDigits, AgreesWithAnExactFormatterOverTheWholeRange) {
#if defined(__GLIBC__) && LDBL_MANT_DIG == 64
  std::mt19937_64 random(4932);
  auto check = [](uint64_t significand, int32_t exponentField) {
    const Extended80 x = ComposeExtended(false, exponentField, significand);
    long double value = 0;
    std::memcpy(&value, x.Bytes.data(), x.Bytes.size());
    char text[64];
    std::snprintf(text, sizeof text, "%.17Le", value);  // d.ddddddddddddddddde[+-]x
    const std::string digits = std::string(1, text[0]) + std::string(text + 2, 17);
    const EighteenDigits expected{std::stoull(digits), std::atoi(std::strchr(text, 'e') + 1) + 1};
    ASSERT_EQ(RoundToEighteenDigits(significand, exponentField - ExtendedExponentBias - 63),
              expected)
        << text;
  };
  for (int32_t field = 1; field <= 32766; ++field) {
    check(IntegerBit, field);
    check(~uint64_t{0}, field);
    check(IntegerBit | random(), field);
  }
#else
  GTEST_SKIP() << "no exact 80-bit formatter on this platform";
#endif
}

// The second rounding done plainly on the first: the 16th digit decides, half up.
FifteenDigits CutOfEighteen(EighteenDigits n) {
  uint64_t m = n.Digits / 1000;
  if ((n.Digits / 100) % 10 >= 5) ++m;
  if (m == 1000000000000000u) return {100000000000000u, n.Exponent + 1};
  return {m, n.Exponent};
}

void ExpectBothRoundings(uint64_t significand, int32_t exponent) {
  ASSERT_EQ(RoundToFifteenDigits(significand, exponent),
            CutOfEighteen(RoundToEighteenDigitsMultiWord(significand, exponent)))
      << std::hex << significand << " " << std::dec << exponent;
}

TEST(RoundToFifteenDigits, AgreesWithBothRoundingsInTurn) {
  std::mt19937_64 random(1815);
  for (int32_t exponent = -300; exponent <= 300; ++exponent) {
    ExpectBothRoundings(IntegerBit, exponent);
    ExpectBothRoundings(~uint64_t{0}, exponent);
    for (int i = 0; i < 50; ++i) ExpectBothRoundings(IntegerBit | random(), exponent);
  }
}

// Integers of 18 and 19 digits plus a quarter, a half or three quarters, whose digits end
// where the first rounding can or cannot move the 16th digit: ...499 and ...4995 to ...4999
// against their neighbours, and the nines that carry.
TEST(RoundToFifteenDigits, DecidesTheFirstRoundingWhereItMovesTheSixteenthDigit) {
  std::mt19937_64 random(4995);
  for (int i = 0; i < 3000; ++i) {
    const uint64_t head18 = random() % 900000000000000u + 100000000000000u;  // 15 digits
    const uint64_t head19 = random() % 360000000000000u + 100000000000000u;  // below 2^62/10^4
    for (uint64_t tail : {498u, 499u, 500u, 998u, 999u}) {
      for (uint64_t quarters = 0; quarters < 4; ++quarters) {
        const uint64_t n = 4 * (head18 * 1000 + tail) + quarters;
        const int shift = std::countl_zero(n);
        ExpectBothRoundings(n << shift, -2 - shift);
      }
    }
    for (uint64_t tail : {4989u, 4990u, 4994u, 4995u, 4999u, 5000u, 9994u, 9995u, 9999u}) {
      for (uint64_t quarters = 0; quarters < 4; ++quarters) {
        const uint64_t n = 4 * (head19 * 10000 + tail) + quarters;
        const int shift = std::countl_zero(n);
        ExpectBothRoundings(n << shift, -2 - shift);
      }
    }
  }
  // All nines: both roundings carry into a new decade.
  ExpectBothRoundings(999999999999999999u << 4, -4);
  ExpectBothRoundings(9999999999999999999u, 0);
}

TEST(RoundToEighteenDigits, ReachesBothEndsOfTheRange) {
  EXPECT_EQ(RoundToEighteenDigits(IntegerBit, FirstBinaryExponent),
            (EighteenDigits{336210314311209351u, -4931}));
  EXPECT_EQ(RoundToEighteenDigits(~uint64_t{0}, LastBinaryExponent),
            (EighteenDigits{118973149535723177u, 4933}));
}

// Each block power lies below its power by less than 2^-119 of it: against the exact power
// for the positive blocks, and for the negative ones by its product with the positive one,
// which must fall just short of 1.
TEST(BlockPowersOfFive, FallShortOfTheirPowersByLessThanTheBound) {
  const auto at = [](int block) {
    return BlockPowersOfFive[static_cast<size_t>(block - LowestBlockOfFive)];
  };
  EXPECT_EQ(at(0).Significand, (UInt128{IntegerBit, 0}));
  EXPECT_EQ(at(0).Exponent, -127);
  for (int block = 1; block <= HighestBlockOfFive; ++block) {
    SCOPED_TRACE(block);
    const BigUnsigned exact = BigUnsigned::PowerOfFive(BlockOfFive * block);
    const int length = exact.BitLength();
    const ApproximatePower power = at(block);
    EXPECT_EQ(power.Exponent, length - 128);
    const UInt128 top = {BitsFrom(exact.Words(), length - 64),
                         BitsFrom(exact.Words(), length - 128)};
    EXPECT_EQ(power.Significand.High, top.High);
    EXPECT_LE(power.Significand.Low, top.Low);
    EXPECT_LT(top.Low - power.Significand.Low, uint64_t{1} << 9);  // 2^-119 of 2^128
  }
  for (int block = 1; block <= -LowestBlockOfFive && block <= HighestBlockOfFive; ++block) {
    SCOPED_TRACE(block);
    const ApproximatePower one = MultiplyTruncated(at(block), at(-block));
    // Just below 1: 2^128 less a little as the significand, times 2^-128.
    EXPECT_EQ(one.Exponent, -128);
    EXPECT_EQ(one.Significand.High, ~uint64_t{0});
    EXPECT_GT(one.Significand.Low, ~uint64_t{0} - (uint64_t{1} << 10));
  }
}

TEST(MultiplyWide, GivesTheFullProduct) {
  EXPECT_EQ(MultiplyWidePortable(~uint64_t{0}, ~uint64_t{0}), (UInt128{0xFFFFFFFFFFFFFFFE, 1}));
  EXPECT_EQ(MultiplyWidePortable(uint64_t{1} << 32, uint64_t{1} << 32), (UInt128{1, 0}));
  EXPECT_EQ(MultiplyWidePortable(0x123456789ABCDEF0, 0x10), (UInt128{0x1, 0x23456789ABCDEF00}));
  std::mt19937_64 random(128);
  for (int i = 0; i < 10000; ++i) {
    const uint64_t a = random(), b = random() >> (i % 64);
    ASSERT_EQ(MultiplyWidePortable(a, b), MultiplyWide(a, b));
  }
}

TEST(DivideWide, GivesQuotientAndRemainder) {
  std::mt19937_64 random(64);
  for (int i = 0; i < 20000; ++i) {
    const uint64_t d = (random() >> (i % 64)) | 1;
    const UInt128 n{random() % d, random()};
    const WideQuotient q = DivideWide(n, d);
    ASSERT_LT(q.Remainder, d);
    UInt128 back = MultiplyWide(q.Quotient, d);
    back.Low += q.Remainder;
    back.High += back.Low < q.Remainder ? 1 : 0;
    ASSERT_EQ(back, n) << n.High << " " << n.Low << " / " << d;
  }
  EXPECT_EQ(DivideWide({0xFFFFFFFFFFFFFFFE, ~uint64_t{0}}, ~uint64_t{0}).Quotient, ~uint64_t{0});
  EXPECT_EQ(DivideWide({0xFFFFFFFFFFFFFFFE, ~uint64_t{0}}, ~uint64_t{0}).Remainder,
            0xFFFFFFFFFFFFFFFE);
}

}  // namespace
}  // namespace quillon
