// The powers of five that fit one or two 64-bit words; larger ones are built from them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "convert/number/uint128.h"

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

// A power of five as Significand × 2^Exponent, the significand of 128 bits with its top bit
// set, truncated: it never exceeds the power.
struct ApproximatePower {
  UInt128 Significand;
  int32_t Exponent = 0;
};

// The product of two such numbers, truncated to 128 bits again: it falls short of the exact
// product of the two by less than 2^-127 of it.
constexpr ApproximatePower MultiplyTruncated(ApproximatePower a, ApproximatePower b) {
  const std::array<uint64_t, 4> w = MultiplyToFourWords(a.Significand, b.Significand);
  const int32_t exponent = a.Exponent + b.Exponent;
  if ((w[3] >> 63) != 0) return {{w[3], w[2]}, exponent + 128};
  return {{(w[3] << 1) | (w[2] >> 63), (w[2] << 1) | (w[1] >> 63)}, exponent + 127};
}

// 5^(BlockOfFive × a) for every a that the scaling of an 80-bit extended value needs, from
// -90 to 90. Each is made from its neighbour nearer to 5^0 by one truncated product, with
// 5^55 exact or floor(2^255 / 5^55) × 2^-255, so none is more than 180 × 2^-127 < 2^-119 of
// its power below it.
inline constexpr int BlockOfFive = MaxDoubleWordPowerOfFive;
inline constexpr int LowestBlockOfFive = -90;
inline constexpr int HighestBlockOfFive = 90;

inline constexpr std::array<ApproximatePower, HighestBlockOfFive - LowestBlockOfFive + 1>
    BlockPowersOfFive = [] {
      const UInt128 block = DoubleWordPowersOfFive[BlockOfFive];  // its top bit is set
      // Long division of 2^255 by 5^55, one bit at a time; the remainder stays below 5^55
      // but its double may reach the 129th bit.
      UInt128 quotient, remainder;
      for (int bit = 255; bit >= 0; --bit) {
        const bool carry = (remainder.High >> 63) != 0;
        remainder = {(remainder.High << 1) | (remainder.Low >> 63),
                     (remainder.Low << 1) | (bit == 255 ? 1 : 0)};
        quotient = {(quotient.High << 1) | (quotient.Low >> 63), quotient.Low << 1};
        const bool fits = remainder.High > block.High ||
                          (remainder.High == block.High && remainder.Low >= block.Low);
        if (carry || fits) {
          remainder = {remainder.High - block.High - (remainder.Low < block.Low ? 1 : 0),
                       remainder.Low - block.Low};
          quotient.Low |= 1;
        }
      }
      const ApproximatePower up{block, 0}, down{quotient, -255};
      std::array<ApproximatePower, HighestBlockOfFive - LowestBlockOfFive + 1> powers{};
      constexpr auto zero = static_cast<size_t>(-LowestBlockOfFive);
      powers[zero] = {{uint64_t{1} << 63, 0}, -127};
      for (size_t a = 1; a <= HighestBlockOfFive; ++a)
        powers[zero + a] = MultiplyTruncated(powers[zero + a - 1], up);
      for (size_t a = 1; a <= zero; ++a)
        powers[zero - a] = MultiplyTruncated(powers[zero - a + 1], down);
      return powers;
    }();

}  // namespace quillon
