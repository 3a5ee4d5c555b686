// The ten bytes of an 80-bit extended-precision number, as the stream stores them, and the
// exact widening of IEEE single and double numbers into that format.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quillon {

struct Extended80 {
  std::array<uint8_t, 10> Bytes{};  // significand bytes 0-7, then exponent and sign, little-endian

  friend bool operator==(const Extended80&, const Extended80&) = default;
};

inline constexpr int ExtendedExponentBias = 16383;
inline constexpr int ExtendedMaxExponentField = 32767;
inline constexpr uint64_t ExtendedIntegerBit = uint64_t{1} << 63;

// Sorted by the exponent field and the significand alone: a zero exponent field is zero
// whatever the significand, and a clear integer bit on a finite exponent is an unnormal.
enum class ExtendedClass : uint8_t { Zero, Infinity, NaN, Finite, Unnormal };

// Sixteen bytes, so that the parts pass in two registers.
struct ExtendedParts {
  uint64_t Significand = 0;   // bit 63 is the explicit integer bit
  int32_t ExponentField = 0;  // 0 to 32767
  ExtendedClass Class = ExtendedClass::Zero;
  bool Negative = false;
};

// The ten bytes where they lie, as the stream stores them. Inline: every floating-point value of
// a form passes through it.
inline ExtendedParts DecodeExtendedAt(const uint8_t* bytes) {
  ExtendedParts parts;
  // One expression, which compilers turn into a single load.
  const auto byte = [&](int i) { return uint64_t{bytes[i]} << (8 * i); };
  parts.Significand = byte(0) | byte(1) | byte(2) | byte(3) | byte(4) | byte(5) | byte(6) | byte(7);
  const unsigned word = static_cast<unsigned>(bytes[8]) | (static_cast<unsigned>(bytes[9]) << 8);
  parts.Negative = (word & 0x8000u) != 0;
  parts.ExponentField = static_cast<int32_t>(word & 0x7FFFu);

  const bool integerBit = (parts.Significand & ExtendedIntegerBit) != 0;
  if (parts.ExponentField == 0)
    parts.Class = ExtendedClass::Zero;
  else if (parts.ExponentField == ExtendedMaxExponentField)
    parts.Class = integerBit && parts.Significand != ExtendedIntegerBit ? ExtendedClass::NaN
                                                                        : ExtendedClass::Infinity;
  else
    parts.Class = integerBit ? ExtendedClass::Finite : ExtendedClass::Unnormal;
  return parts;
}

inline ExtendedParts DecodeExtended(const Extended80& value) {
  return DecodeExtendedAt(value.Bytes.data());
}

Extended80 ComposeExtended(bool negative, int32_t exponentField, uint64_t significand);

// Every 64-bit integer is exact in the extended format.
Extended80 ExtendedFromInteger(int64_t value);

// Exact, subnormals included; a signalling NaN raises EInvalidOp, as the x87 unit does
// when it loads one with the invalid operation unmasked.
Extended80 ExtendedFromSingle(uint32_t bits);
Extended80 ExtendedFromDouble(uint64_t bits);

// An IEEE binary number of the given field widths that is a signalling NaN: exponent bits all
// ones, fraction not zero, its highest bit clear. Widening one raises.
inline bool IsSignallingNaN(uint64_t bits, int fractionBits, int exponentBits) {
  const uint64_t fraction = bits & ((uint64_t{1} << fractionBits) - 1);
  const uint64_t exponent = (bits >> fractionBits) & ((uint64_t{1} << exponentBits) - 1);
  return exponent == (uint64_t{1} << exponentBits) - 1 && fraction != 0 &&
         ((fraction >> (fractionBits - 1)) & 1) == 0;
}

namespace extended_detail {
// An IEEE binary number of the given field widths, as the parts of its extended value: the
// normal numbers inline, as every single and date of a form passes through it; zeros,
// subnormals, infinities and NaNs out of line.
ExtendedParts WidenSpecial(uint64_t bits, int fractionBits, int exponentBits);

inline ExtendedParts Widen(uint64_t bits, int fractionBits, int exponentBits) {
  const int exponent = static_cast<int>((bits >> fractionBits) & ((1u << exponentBits) - 1));
  const int maxExponent = (1 << exponentBits) - 1;
  if (exponent == 0 || exponent == maxExponent)
    return WidenSpecial(bits, fractionBits, exponentBits);
  const uint64_t fraction = bits & ((uint64_t{1} << fractionBits) - 1);
  const bool negative = ((bits >> (fractionBits + exponentBits)) & 1) != 0;
  const int bias = (1 << (exponentBits - 1)) - 1;
  return {ExtendedIntegerBit | (fraction << (63 - fractionBits)),
          exponent - bias + ExtendedExponentBias, ExtendedClass::Finite, negative};
}
}  // namespace extended_detail

// The same widening to the decoded parts, for text that need not pass through the ten bytes.
inline ExtendedParts WidenSingle(uint32_t bits) { return extended_detail::Widen(bits, 23, 8); }
inline ExtendedParts WidenDouble(uint64_t bits) { return extended_detail::Widen(bits, 52, 11); }

}  // namespace quillon
