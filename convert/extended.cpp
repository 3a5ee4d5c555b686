/*
 * Widens a signed integer by shifting its magnitude until bit 63 is set, then packing that with
 * sign and exponent.
 */
#include "convert/extended.h"

#include <bit>

namespace quillon {

namespace {
constexpr int ExponentBias = 16383;

Extended80 Compose(bool negative, int exponentField, uint64_t significand) {
  Extended80 x;
  for (int i = 0; i < 8; ++i) x.Bytes[i] = static_cast<uint8_t>(significand >> (8 * i));
  const unsigned word = (negative ? 0x8000u : 0u) | static_cast<unsigned>(exponentField);
  x.Bytes[8] = static_cast<uint8_t>(word);
  x.Bytes[9] = static_cast<uint8_t>(word >> 8);
  return x;
}
}  // namespace

Extended80 ExtendedFromInteger(int64_t value) {
  if (value == 0) return {};
  const bool negative = value < 0;
  // Negated as unsigned, the lowest int64_t gives 2^63 without signed overflow.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const int shift = std::countl_zero(magnitude);
  // For 5, shift is 61 and the exponent field 16383 + 2.
  return Compose(negative, ExponentBias + 63 - shift, magnitude << shift);
}

}  // namespace quillon
