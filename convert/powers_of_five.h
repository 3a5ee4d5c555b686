// The powers of five that fit one or two 64-bit words; larger ones are built from them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "convert/uint128.h"

namespace quillon {

inline constexpr int MaxWordPowerOfFive = 27;
inline constexpr int MaxDoubleWordPowerOfFive = 55;

inline constexpr std::array<uint64_t, MaxWordPowerOfFive + 1> WordPowersOfFive = [] {
  std::array<uint64_t, MaxWordPowerOfFive + 1> powers{};
  powers[0] = 1;
  for (size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 5;
  return powers;
}();

// Each power is four times the one before plus the one before, carried across the words.
inline constexpr std::array<UInt128, MaxDoubleWordPowerOfFive + 1> DoubleWordPowersOfFive = [] {
  std::array<UInt128, MaxDoubleWordPowerOfFive + 1> powers{};
  powers[0] = {0, 1};
  for (size_t i = 1; i < powers.size(); ++i) {
    const UInt128 p = powers[i - 1];
    const uint64_t low = (p.Low << 2) + p.Low;
    const uint64_t carry = low < (p.Low << 2) ? 1 : 0;
    powers[i] = {(p.High << 2 | p.Low >> 62) + p.High + carry, low};
  }
  return powers;
}();

// floor(2^Shift / 5^d) for Shift = 63 + the bit length of 5^d: a multiplier of 64 bits with
// its top bit set. For a numerator below 2^64 × 5^d, the numerator times the multiplier,
// shifted right by Shift, falls short of the quotient by at most two.
struct ReciprocalOfFive {
  uint64_t Multiplier = 0;
  int Shift = 0;
};

inline constexpr std::array<ReciprocalOfFive, MaxWordPowerOfFive + 1> ReciprocalsOfFive = [] {
  std::array<ReciprocalOfFive, MaxWordPowerOfFive + 1> reciprocals{};
  for (size_t d = 1; d < reciprocals.size(); ++d) {
    const uint64_t power = WordPowersOfFive[d];
    int length = 0;
    while (length < 64 && (power >> length) != 0) ++length;
    const int shift = 63 + length;
    // Long division of 2^shift, one bit at a time; the remainder stays below the power.
    uint64_t quotient = 0, remainder = 0;
    for (int bit = shift; bit >= 0; --bit) {
      remainder = 2 * remainder + (bit == shift ? 1 : 0);
      quotient = 2 * quotient + (remainder >= power ? 1 : 0);
      if (remainder >= power) remainder -= power;
    }
    reciprocals[d] = {quotient, shift};
  }
  return reciprocals;
}();

}  // namespace quillon
