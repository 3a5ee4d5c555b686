#include "convert/number/digit_block.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace quillon {
namespace {

// The chars of a block, first char first.
std::string Chars(DigitBlock block) {
  char chars[16];
  StoreChars(chars, block);
  return std::string(chars, 16);
}

// The digits of n by one division per digit, zeros in front to the width given.
std::string Digits(uint64_t n, int width) {
  std::string digits(static_cast<size_t>(width), '0');
  for (int i = width - 1; i >= 0; --i, n /= 10)
    digits[static_cast<size_t>(i)] = static_cast<char>('0' + n % 10);
  return digits;
}

TEST(DigitBlock, FormsTheEightDigitsOfEveryNumberBelowTenToTheEight) {
  std::mt19937 random(8);
  auto check = [](uint32_t n) {
    ASSERT_EQ(Chars(AsChars({EightDigitValues(n), 0})).substr(0, 8), Digits(n, 8)) << n;
  };
  // Every lane boundary of the splits into halves, pairs and digits, and a wide sample.
  for (uint32_t n = 0; n < 100000; ++n) check(n);
  for (uint32_t high = 0; high < 10000; ++high)
    for (uint32_t low : {0u, 1u, 9u, 10u, 99u, 100u, 999u, 9999u}) check(high * 10000 + low);
  for (int i = 0; i < 1000000; ++i) check(static_cast<uint32_t>(random() % 100000000));
  check(99999999);
}

// Both ways of forming sixteen digits, held against the digits by division: every group of
// four and every pair at its ends, and a wide sample.
TEST(DigitBlock, FormsSixteenDigitsAlikeInRegistersAndInWords) {
  std::mt19937_64 random(16);
  auto check = [](uint64_t n) {
    const std::string digits = Digits(n, 16);
    ASSERT_EQ(Chars(AsChars(SixteenDigitValues(n))), digits) << n;
    ASSERT_EQ(Chars(AsChars(SixteenDigitValuesByWords(n))), digits) << n;
  };
  const uint64_t ends[] = {0, 1, 9, 10, 99, 100, 999, 1000, 9999};
  for (uint64_t a : ends)
    for (uint64_t b : ends)
      for (uint64_t c : ends)
        for (uint64_t d : ends) check(((a * 10000 + b) * 10000 + c) * 10000 + d);
  for (uint64_t n = 0; n < 100000; ++n) {
    check(n);
    check(9999999999999999u - n);
    check(n * 100000000u + 99999999u - n);
  }
  for (int i = 0; i < 1000000; ++i) check(random() % 10000000000000000u);
}

TEST(DigitBlock, FormsFifteenDigitsAndCountsTheirZeros) {
  std::mt19937_64 random(15);
  auto check = [](uint64_t n) {
    const DigitBlock values = FifteenDigitValues(n);
    const std::string digits = Digits(n, 15);
    ASSERT_EQ(Chars(AsChars(values)).substr(0, 15), digits) << n;
    ASSERT_EQ(values.High >> 56, 0u) << n;  // the 16th byte
    if (n == 0) return;
    ASSERT_EQ(SignificantDigits(values), static_cast<int>(digits.find_last_not_of('0')) + 1) << n;
  };
  uint64_t power = 1;
  for (int exponent = 0; exponent < 15; ++exponent, power *= 10) {
    for (uint64_t n : {power, power - 1, power + 1, 2 * power, 9 * power}) check(n);
    for (int i = 0; i < 20000; ++i) {
      const uint64_t n = random() % (10 * power);
      check(n);
      check(n - n % power);  // trailing zeros from this place on
    }
  }
  check(0);
  check(999999999999999u);
  check(100000000000000u);
}

TEST(DigitBlock, DropsLeadingCharsAcrossTheWordBoundary) {
  const DigitBlock block = AsChars(FifteenDigitValues(123456789012345u));
  for (int count = 0; count < 16; ++count) {
    SCOPED_TRACE(count);
    const std::string rest = Chars(DropChars(block, count));
    EXPECT_EQ(rest.substr(0, static_cast<size_t>(15 - count)),
              std::string("123456789012345").substr(static_cast<size_t>(count)));
    EXPECT_EQ(rest.substr(static_cast<size_t>(16 - count)),
              std::string(static_cast<size_t>(count), '\0'));
    EXPECT_EQ(DropChars(block, count), DropCharsByWords(block, count));
  }
}

TEST(DigitBlock, WritesNumbersBelowTenToTheFourWithoutLeadingZeros) {
  for (uint32_t n = 0; n < 10000; ++n) {
    const ShortDigits digits = ShortDigitChars(n);
    char chars[4];
    StoreFourChars(chars, digits.Chars);
    ASSERT_EQ(std::string(chars, static_cast<size_t>(digits.Count)), std::to_string(n));
  }
}

}  // namespace
}  // namespace quillon
