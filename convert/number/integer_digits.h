// The decimal text of an integer, built from the right in a buffer that needs no allocation.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "convert/number/digit_block.h"

namespace quillon {

// "00" to "99", the two chars of each pair of digits.
inline constexpr std::array<char, 200> DigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes the digits of m backwards, two per division, ending just before `end`.
inline char* PutDigitsBackwards(char* end, uint64_t m) {
  while (m >= 100) {
    end -= 2;
    std::memcpy(end, &DigitPairs[static_cast<size_t>(2 * (m % 100))], 2);
    m /= 100;
  }
  if (m >= 10) {
    end -= 2;
    std::memcpy(end, &DigitPairs[static_cast<size_t>(2 * m)], 2);
  } else {
    *--end = static_cast<char>('0' + m);
  }
  return end;
}

class IntegerDigits {
 public:
  std::string_view Of(int64_t n) {
    const uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    // Two digits per division: integers are most of a form's values.
    char* at = PutDigitsBackwards(chars_.data() + chars_.size(), magnitude);
    if (n < 0) *--at = '-';
    return {at, static_cast<size_t>(chars_.data() + chars_.size() - at)};
  }

 private:
  std::array<char, 20> chars_;
};

// The number of decimal digits of m, 1 to 20: from its bit length, one too many at most.
inline int DecimalDigits(uint64_t m) {
  static constexpr std::array<uint64_t, 20> Powers = [] {
    std::array<uint64_t, 20> powers{};
    powers[0] = 1;
    for (size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
    return powers;
  }();
  const int bits = 64 - std::countl_zero(m | 1);
  const int guess = (bits * 1233) >> 12;  // 1233 / 4096 is just above log10 2
  return guess + 1 - ((m | 1) < Powers[static_cast<size_t>(guess)] ? 1 : 0);  // 0 has one digit
}

// The same text as IntegerDigits, written at `at` from the left: up to eight digits by pairs,
// more in a block of sixteen (digit_block.h); answers where it ends. 32 bytes may be written at
// `at`.
inline char* PutIntegerText(char* at, int64_t n) {
  uint64_t m = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  if (n < 0) *at++ = '-';
  const int digits = DecimalDigits(m);
  if (digits <= 8) {
    PutDigitsBackwards(at + digits, m);
    return at + digits;
  }
  if (digits > 16) {
    constexpr uint64_t TenToThe16 = 10000000000000000u;
    const uint64_t top = m / TenToThe16;  // 1 to 4 digits
    const ShortDigits head = ShortDigitChars(static_cast<uint32_t>(top));
    StoreFourChars(at, head.Chars);
    at += head.Count;
    StoreChars(at, AsChars(SixteenDigitValues(m - top * TenToThe16)));
    return at + 16;
  }
  StoreChars(at, DropChars(AsChars(SixteenDigitValues(m)), 16 - digits));
  return at + digits;
}

}  // namespace quillon
