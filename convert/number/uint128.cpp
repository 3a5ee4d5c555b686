#include "convert/number/uint128.h"

#include <bit>

namespace quillon {

namespace {
constexpr uint64_t LowHalf = 0xFFFFFFFFu;
constexpr uint64_t HalfBase = uint64_t{1} << 32;
}  // namespace

// Knuth's long division with 32-bit digits, the divisor normalised so that its top bit is
// set; each quotient digit is estimated from the top digits and corrected at most twice.
WideQuotient DivideWide(UInt128 n, uint64_t d) {
  const int shift = std::countl_zero(d);
  d <<= shift;
  n = ShiftLeft(n, shift);
  const uint64_t dHigh = d >> 32, dLow = d & LowHalf;
  const uint64_t n1 = n.Low >> 32, n0 = n.Low & LowHalf;

  auto digit = [&](uint64_t top, uint64_t next) {
    uint64_t q = top / dHigh;
    uint64_t rest = top - q * dHigh;
    while (q >= HalfBase || q * dLow > ((rest << 32) | next)) {
      --q;
      rest += dHigh;
      if (rest >= HalfBase) break;
    }
    return q;
  };
  const uint64_t q1 = digit(n.High, n1);
  const uint64_t middle = (n.High << 32) + n1 - q1 * d;
  const uint64_t q0 = digit(middle, n0);
  const uint64_t remainder = (middle << 32) + n0 - q0 * d;
  return {(q1 << 32) | q0, remainder >> shift};
}

}  // namespace quillon
