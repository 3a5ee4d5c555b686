// The quick payload of a word against its plain twin, the full way: wherever it decides it must
// give the same bytes, it must decide nearly every common decimal, and it must leave every tie,
// zero, subnormal and number beyond its table or its format to the full way.
#include "convert/text_form/decimal_quick.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <utility>

#include "convert/number/powers_of_five.h"
#include "convert/number/uint128.h"
#include "convert/text_form/decimal_binary.h"

namespace quillon {
namespace {

constexpr std::array<DecimalKind, 4> Kinds = {DecimalKind::Extended, DecimalKind::Single,
                                              DecimalKind::Double, DecimalKind::Currency};

DecimalPayload Quick(DecimalKind kind, bool negative, uint64_t digits, int64_t scale) {
  switch (kind) {
    case DecimalKind::Extended:
      return QuickPayloadOfWord<DecimalKind::Extended>(negative, digits, scale);
    case DecimalKind::Single:
      return QuickPayloadOfWord<DecimalKind::Single>(negative, digits, scale);
    case DecimalKind::Double:
      return QuickPayloadOfWord<DecimalKind::Double>(negative, digits, scale);
    case DecimalKind::Currency:
      return QuickPayloadOfWord<DecimalKind::Currency>(negative, digits, scale);
  }
  return {};
}

std::string Describe(DecimalKind kind, bool negative, uint64_t digits, int64_t scale) {
  return std::to_string(static_cast<int>(kind)) + (negative ? " -" : " ") + std::to_string(digits) +
         "E" + std::to_string(scale);
}

// The largest word of 19 digits.
constexpr uint64_t Largest = 9999999999999999999u;

// Whether the quick way decided, failing the test where what it decided is not the full way's.
bool DecidesAsTheFullWay(DecimalKind kind, bool negative, uint64_t digits, int64_t scale) {
  const DecimalPayload quick = Quick(kind, negative, digits, scale);
  if (!quick.Valid) return false;
  const DecimalPayload full = NearestPayloadOfWord(kind, negative, {digits, scale});
  EXPECT_TRUE(full.Valid) << Describe(kind, negative, digits, scale);
  EXPECT_EQ(quick.Low, full.Low) << Describe(kind, negative, digits, scale);
  EXPECT_EQ(quick.High, full.High) << Describe(kind, negative, digits, scale);
  return true;
}

// A normal number of the kind, which the quick way is for: not zero, subnormal or beyond.
bool Normal(DecimalKind kind, const DecimalPayload& payload) {
  if (!payload.Valid) return false;
  switch (kind) {
    case DecimalKind::Extended: return (payload.High & 0x7FFF) != 0;
    case DecimalKind::Single: return (payload.Low & 0x7F800000u) != 0;
    case DecimalKind::Double: return (payload.Low & 0x7FF0000000000000u) != 0;
    case DecimalKind::Currency: return true;
  }
  return false;
}

// Random words of 1 to 19 digits, a good share of them 19 and some ending in zeros, at every
// scale of the table and a few beyond it. Of those with a fraction that the full way makes
// normal numbers, all but a few in a thousand are decided: only the doubles' half-way points
// are near enough to their products to be left, and those by about 5 in 2048.
TEST(QuickPayload, AgreesWithTheFullWayAndDecidesNearlyEveryCommonDecimal) {
  std::mt19937_64 random(19);
  int common = 0, decided = 0;
  for (int round = 0; round < 200000; ++round) {
    const int length = round % 3 == 0 ? 19 : 1 + static_cast<int>(random() % 19);
    uint64_t digits = 1 + random() % 9;
    for (int i = 1; i < length; ++i) digits = digits * 10 + random() % 10;
    if (round % 7 == 0 && length < 19) digits *= 10;
    const int64_t scale = static_cast<int64_t>(random() % 140) - 80;
    const bool negative = (random() & 1) != 0;
    const DecimalKind kind = Kinds[static_cast<size_t>(round) % Kinds.size()];
    const bool quick = DecidesAsTheFullWay(kind, negative, digits, scale);
    if (kind == DecimalKind::Currency) continue;
    if (scale < LowestTabledScale || scale > HighestTabledScale) {
      EXPECT_FALSE(quick) << Describe(kind, negative, digits, scale);
      continue;
    }
    // Integers and their multiples by powers of ten are ties often enough to be left out.
    if (scale >= 0 || !Normal(kind, NearestPayloadOfWord(kind, negative, {digits, scale})))
      continue;
    ++common;
    decided += quick ? 1 : 0;
  }
  ASSERT_GT(common, 50000);
  EXPECT_GE(decided, common - common / 500);
}

// Numbers half way between two neighbours of each format, as words: the quick way cannot tell
// them from those just below, so it leaves them all to the full way. Their neighbours one digit
// up and down are decided as the full way decides them, if at all.
TEST(QuickPayload, LeavesEveryTieToTheFullWay) {
  std::mt19937_64 random(3);
  const auto expectTie = [](DecimalKind kind, uint64_t digits, int64_t scale) {
    for (const bool negative : {false, true}) {
      EXPECT_FALSE(Quick(kind, negative, digits, scale).Valid)
          << Describe(kind, negative, digits, scale);
      DecidesAsTheFullWay(kind, negative, digits - 1, scale);
      DecidesAsTheFullWay(kind, negative, digits + 1, scale);
    }
  };
  uint64_t powerOfFive = 1;
  for (int64_t places = 0; places <= 16; ++places, powerOfFive *= 5) {
    for (int round = 0; round < 200; ++round) {
      // An odd number one bit longer than a single's or a double's significand, times a power
      // of two, written with `places` decimal places: t × 2^-places = t × 5^places / 10^places.
      const uint64_t singleTie = ((uint64_t{1} << 24) | (random() % (uint64_t{1} << 24))) | 1;
      const uint64_t doubleTie = ((uint64_t{1} << 53) | (random() % (uint64_t{1} << 53))) | 1;
      for (const auto& [kind, tie] :
           {std::pair{DecimalKind::Single, singleTie}, std::pair{DecimalKind::Double, doubleTie}}) {
        if (MultiplyWide(tie, powerOfFive).High == 0 && tie * powerOfFive <= Largest)
          expectTie(kind, tie * powerOfFive, -places);
      }
      if (places == 0) {
        const int shift = static_cast<int>(random() % 10);
        expectTie(DecimalKind::Double, doubleTie << shift, 0);
        expectTie(DecimalKind::Single, singleTie << (shift + 20), 0);
      }
    }
  }
  // An odd number of 65 bits that 5^scale divides, over 5^scale, times 10^scale: the number
  // times 2^scale, half way between two neighbours of the extended format.
  for (int64_t scale = 1; scale <= MaxWordPowerOfFive; ++scale) {
    const uint64_t power = WordPowersOfFive[static_cast<size_t>(scale)];
    // The least multiple of 5^scale at or above 2^64, by its quotient.
    uint64_t quotient = UINT64_MAX / power + 1;
    for (int round = 0; round < 200 && quotient <= Largest; ++round) {
      // The multiple is odd where the quotient is, 5^scale being odd.
      if (quotient % 2 != 0 && MultiplyWide(quotient, power).High == 1)
        expectTie(DecimalKind::Extended, quotient, scale);
      quotient += 1 + random() % 4;
    }
  }
}

// Zero, subnormal singles, the largest finite numbers and those just beyond them, and the ends
// of the table.
TEST(QuickPayload, LeavesZeroSubnormalsAndTheEndsToTheFullWay) {
  const struct {
    DecimalKind Kind;
    uint64_t Digits;
    int64_t Scale;
    bool Decided;
  } rows[] = {
      {DecimalKind::Extended, 0, 0, false},
      {DecimalKind::Single, 0, -3, false},
      {DecimalKind::Double, 0, 5, false},
      {DecimalKind::Currency, 0, 0, true},
      {DecimalKind::Single, 1, -40, false},                 // subnormal
      {DecimalKind::Single, 1401298464324817, -60, false},  // the smallest subnormal
      {DecimalKind::Single, 11754943508222875, -54, true},  // the smallest normal
      {DecimalKind::Single, 340282346638528859, 21, true},  // the largest
      {DecimalKind::Single, 34028236, 31, false},           // beyond by half a unit and more
      {DecimalKind::Single, 1, 39, false},
      {DecimalKind::Double, 1, LowestTabledScale, true},
      {DecimalKind::Double, 1, LowestTabledScale - 1, false},
      {DecimalKind::Extended, 9999999999999999999u, HighestTabledScale, true},
      {DecimalKind::Extended, 1, HighestTabledScale + 1, false},
      {DecimalKind::Currency, 9223372036854775807u, 0, true},
      {DecimalKind::Currency, 9223372036854775808u, 0, false},
      {DecimalKind::Currency, 15, -1, false},
  };
  for (const auto& row : rows) {
    for (const bool negative : {false, true}) {
      SCOPED_TRACE(Describe(row.Kind, negative, row.Digits, row.Scale));
      EXPECT_EQ(DecidesAsTheFullWay(row.Kind, negative, row.Digits, row.Scale), row.Decided);
    }
  }
}

}  // namespace
}  // namespace quillon
