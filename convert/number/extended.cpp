/*
 * Turns singles, doubles and 64-bit integers into the ten-byte extended format without rounding.
 * Singles and doubles are first widened to decoded parts, and the zeros, subnormals, infinities
 * and NaNs among them are worked out here; integers are normalised directly. Both routes end in
 * the same byte packing.
 */
#include "convert/number/extended.h"

#include <bit>

#include "convert/errors.h"

namespace quillon {

namespace extended_detail {
ExtendedParts WidenSpecial(uint64_t bits, int fractionBits, int exponentBits) {
  const uint64_t fraction = bits & ((uint64_t{1} << fractionBits) - 1);
  const int exponent = static_cast<int>((bits >> fractionBits) & ((1u << exponentBits) - 1));
  const bool negative = ((bits >> (fractionBits + exponentBits)) & 1) != 0;
  const int bias = (1 << (exponentBits - 1)) - 1;
  // Widen passes on only exponents of 0 or all ones, so nonzero here means infinity or NaN.
  if (exponent != 0) {
    if (IsSignallingNaN(bits, fractionBits, exponentBits))
      Raise<EInvalidOp>(messages::InvalidFloatingPointOperation);
    return {ExtendedIntegerBit | (fraction << (63 - fractionBits)), ExtendedMaxExponentField,
            fraction != 0 ? ExtendedClass::NaN : ExtendedClass::Infinity, negative};
  }
  // Keeps the sign of zero, and spares the shift below a count of 64.
  if (fraction == 0) return {0, 0, ExtendedClass::Zero, negative};
  // A subnormal is fraction × 2^(1 - bias - fractionBits); it becomes a normal extended number.
  const int shift = std::countl_zero(fraction);
  // For the single with fraction 1, shift is 63 and the field 16383 + 64 - 127 - 23 - 63 = 16234,
  // that is 2^-149.
  return {fraction << shift, ExtendedExponentBias + 63 + 1 - bias - fractionBits - shift,
          ExtendedClass::Finite, negative};
}
}  // namespace extended_detail

namespace {
Extended80 Compose(const ExtendedParts& parts) {
  return ComposeExtended(parts.Negative, parts.ExponentField, parts.Significand);
}
}  // namespace

Extended80 ComposeExtended(bool negative, int32_t exponentField, uint64_t significand) {
  Extended80 x;
  for (size_t i = 0; i < 8; ++i) x.Bytes[i] = static_cast<uint8_t>(significand >> (8 * i));
  // The mask keeps the exponent out of the sign bit.
  const unsigned word =
      (negative ? 0x8000u : 0u) | (static_cast<unsigned>(exponentField) & 0x7FFFu);
  x.Bytes[8] = static_cast<uint8_t>(word);
  x.Bytes[9] = static_cast<uint8_t>(word >> 8);
  return x;
}

Extended80 ExtendedFromInteger(int64_t value) {
  if (value == 0) return {};
  const bool negative = value < 0;
  // Negating as unsigned gives 2^63 for the lowest int64_t without overflow.
  const uint64_t magnitude =
      negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  // For 5 the shift is 61 and the field 16385.
  const int shift = std::countl_zero(magnitude);
  return ComposeExtended(negative, ExtendedExponentBias + 63 - shift, magnitude << shift);
}

Extended80 ExtendedFromSingle(uint32_t bits) { return Compose(WidenSingle(bits)); }
Extended80 ExtendedFromDouble(uint64_t bits) { return Compose(WidenDouble(bits)); }

}  // namespace quillon
