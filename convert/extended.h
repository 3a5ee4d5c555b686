// The ten bytes of an 80-bit extended-precision number, as the stream stores them, and the
// exact widening of IEEE single and double numbers into that format.
#pragma once

#include <array>
#include <cstdint>

namespace quillon {

struct Extended80 {
  std::array<uint8_t, 10> Bytes{};  // significand bytes 0-7, then exponent and sign, little-endian

  friend bool operator==(const Extended80&, const Extended80&) = default;
};

inline constexpr int ExtendedExponentBias = 16383;
inline constexpr int ExtendedMaxExponentField = 32767;

// Sorted by the exponent field and the significand alone: a zero exponent field is zero
// whatever the significand, and a clear integer bit on a finite exponent is an unnormal.
enum class ExtendedClass { Zero, Infinity, NaN, Finite, Unnormal };

struct ExtendedParts {
  ExtendedClass Class = ExtendedClass::Zero;
  bool Negative = false;
  int32_t ExponentField = 0;  // 0 to 32767
  uint64_t Significand = 0;   // bit 63 is the explicit integer bit
};

ExtendedParts DecodeExtended(const Extended80& value);
Extended80 ComposeExtended(bool negative, int32_t exponentField, uint64_t significand);

// Every 64-bit integer is exact in the extended format.
Extended80 ExtendedFromInteger(int64_t value);

// Exact, subnormals included; a signalling NaN raises EInvalidOp, as the x87 unit does
// when it loads one with the invalid operation unmasked.
Extended80 ExtendedFromSingle(uint32_t bits);
Extended80 ExtendedFromDouble(uint64_t bits);

// The same widening to the decoded parts, for text that need not pass through the ten bytes.
ExtendedParts WidenSingle(uint32_t bits);
ExtendedParts WidenDouble(uint64_t bits);

}  // namespace quillon
