// Up to sixteen decimal digits held in two words, formed, counted and placed in registers
// and stored whole: the floating-point text needs no division per digit and no copy of a
// varying count.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace quillon {

// Sixteen chars, the first in the lowest byte of Low.
struct DigitBlock {
  uint64_t Low = 0;
  uint64_t High = 0;

  friend bool operator==(const DigitBlock&, const DigitBlock&) = default;
};

// The eight digits of n below 10^8 as the values 0 to 9, the first digit in the lowest byte.
// Halves, then pairs, then digits are split in parallel lanes of the word; each division by
// 100 or 10 is a multiplication by a reciprocal that is exact over the lane's range, and no
// lane's product reaches the next lane.
inline uint64_t EightDigitValues(uint32_t n) {
  uint64_t v = (n / 10000) | (uint64_t{n % 10000} << 32);
  uint64_t q = ((v * 10486) >> 20) & 0x0000007F0000007Fu;
  v = q | ((v - q * 100) << 16);
  q = ((v * 103) >> 10) & 0x000F000F000F000Fu;
  return q | ((v - q * 10) << 8);
}

// The 16 digits of n below 10^16 as values, leading zeros included.
inline DigitBlock SixteenDigitValues(uint64_t n) {
  constexpr uint64_t TenToThe8 = 100000000u;
  const auto high = static_cast<uint32_t>(n / TenToThe8);
  return {EightDigitValues(high), EightDigitValues(static_cast<uint32_t>(n - high * TenToThe8))};
}

// The block without its first count chars (0 to 15); zero bytes come in behind.
inline DigitBlock DropChars(DigitBlock b, int count) {
  if (count == 0) return b;
  if (count >= 8) return {b.High >> (8 * (count - 8)), 0};
  return {(b.Low >> (8 * count)) | (b.High << (64 - 8 * count)), b.High >> (8 * count)};
}

// The 15 digits of n below 10^15 as values, leading zeros included; the 16th byte is 0.
inline DigitBlock FifteenDigitValues(uint64_t n) { return DropChars(SixteenDigitValues(n), 1); }

// Values 0 to 9 become the chars '0' to '9', the 16th byte included.
inline DigitBlock AsChars(DigitBlock values) {
  constexpr uint64_t Zeros = 0x3030303030303030u;
  return {values.Low + Zeros, values.High + Zeros};
}

// The number of values up to the last that is not 0: the digits left when trailing zeros are
// dropped from a number whose first digit is not 0.
inline int SignificantDigits(DigitBlock values) {
  if (values.High != 0) return 16 - std::countl_zero(values.High) / 8;
  return 8 - std::countl_zero(values.Low) / 8;
}

// Stores the sixteen chars at to, first char first, whatever the byte order of the machine.
inline void StoreChars(char* to, DigitBlock b) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(to, &b.Low, 8);
    std::memcpy(to + 8, &b.High, 8);
  } else {
    for (int i = 0; i < 8; ++i) {
      to[i] = static_cast<char>(b.Low >> (8 * i));
      to[i + 8] = static_cast<char>(b.High >> (8 * i));
    }
  }
}

}  // namespace quillon
