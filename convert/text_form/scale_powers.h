// The powers of five of decimal scales as 128-bit significands, which the roundings of decimal
// to binary multiply the digits by: those of the common scales formed once, when compiling, in
// a table that both the quick way and the 128-bit way read.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "convert/number/powers_of_five.h"
#include "convert/number/uint128.h"

namespace quillon {

// 5^e for -4950 <= e <= 5004 as a 128-bit significand with its top bit set and a power of
// two: exact from 5^0 to 5^55, else below the power by less than 2^-118 of it.
// TenExponent is Value's exponent plus e: the same significand times 2^TenExponent is 10^e.
struct PowerOfFive {
  ApproximatePower Value;
  bool Exact = false;
  int32_t TenExponent = 0;
};

constexpr ApproximatePower Normalized(UInt128 exact) {
  const int zeros =
      exact.High != 0 ? std::countl_zero(exact.High) : 64 + std::countl_zero(exact.Low);
  if (zeros == 0) return {exact, 0};
  if (zeros >= 64) return {{exact.Low << (zeros - 64), 0}, -zeros};
  return {{(exact.High << zeros) | (exact.Low >> (64 - zeros)), exact.Low << zeros}, -zeros};
}

constexpr ApproximatePower ApproximatePowerOfFive(int64_t scale) {
  if (scale >= 0 && scale <= MaxDoubleWordPowerOfFive)
    return Normalized(DoubleWordPowersOfFive[static_cast<size_t>(scale)]);
  const int64_t block =
      scale >= 0 ? scale / BlockOfFive : -((-scale + BlockOfFive - 1) / BlockOfFive);
  const int64_t rest = scale - block * BlockOfFive;
  const ApproximatePower blockPower =
      BlockPowersOfFive[static_cast<size_t>(block - LowestBlockOfFive)];
  if (rest == 0) return blockPower;
  return MultiplyTruncated(blockPower,
                           Normalized(DoubleWordPowersOfFive[static_cast<size_t>(rest)]));
}

constexpr PowerOfFive ComputePowerOfFive(int64_t scale) {
  const ApproximatePower value = ApproximatePowerOfFive(scale);
  return {value, scale >= 0 && scale <= MaxDoubleWordPowerOfFive,
          static_cast<int32_t>(value.Exponent + scale)};
}

// The scales of common decimals, formed once: the same products as above.
inline constexpr int64_t LowestTabledScale = -72;
inline constexpr int64_t HighestTabledScale = MaxDoubleWordPowerOfFive;
inline constexpr auto TabledPowersOfFive = [] {
  std::array<PowerOfFive, HighestTabledScale - LowestTabledScale + 1> powers{};
  for (int64_t scale = LowestTabledScale; scale <= HighestTabledScale; ++scale)
    powers[static_cast<size_t>(scale - LowestTabledScale)] = ComputePowerOfFive(scale);
  return powers;
}();

}  // namespace quillon
