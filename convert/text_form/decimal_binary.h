// Decimal text to the nearest binary floating-point number, ties to even, and to the nearest
// currency count, by integer arithmetic alone: the host's floating point never takes part, so
// every build gives the same bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "convert/number/extended.h"

namespace quillon {

// The significant digits of a decimal where there are at most 19 of them: Digits × 10^Scale
// (Digits 0 for the number zero), as the parser gathers them in the pass that finds the
// number's end. GatherWord and WordOf strip the digits' trailing zeros.
struct SignificantWord {
  uint64_t Digits = 0;
  int64_t Scale = 0;
};

// A decimal number as the text spells it: the digits before and after the mark (only '0' to
// '9') and the exponent, which the parser saturates far beyond any that can matter; and, where
// they fit, its significant digits in a word, which spare the conversions another look at the
// digits (without it they find the same themselves).
struct DecimalText {
  bool Negative = false;
  std::string_view IntegerDigits;
  std::string_view FractionDigits;
  int64_t Exponent = 0;
  std::optional<SignificantWord> Word;
};

// A binary format: Precision significand bits; a number is Significand × 2^Exponent with
// 2^(Precision-1) <= Significand < 2^Precision and MinExponent <= Exponent <= MaxExponent, or
// a subnormal one below 2^(Precision-1) at MinExponent.
struct BinaryFormat {
  int Precision;
  int32_t MinExponent;
  int32_t MaxExponent;
};
inline constexpr BinaryFormat SingleFormat{24, -149, 104};
inline constexpr BinaryFormat DoubleFormat{53, -1074, 971};
inline constexpr BinaryFormat ExtendedFormat{64, -16445, 16320};

struct BinaryNumber {
  uint64_t Significand = 0;  // 0 for zero
  int32_t Exponent = 0;
  friend bool operator==(const BinaryNumber&, const BinaryNumber&) = default;
};

// The nearest number of the format; nothing when the decimal lies beyond its largest finite
// number (by half a unit or more). NearestBinary takes a 128-bit product where it decides the
// rounding and the exact way otherwise; NearestBinaryExact is the exact way alone, its plain
// twin.
std::optional<BinaryNumber> NearestBinary(const DecimalText& decimal, const BinaryFormat& format);
std::optional<BinaryNumber> NearestBinaryExact(const DecimalText& decimal,
                                               const BinaryFormat& format);

// The significant digits of the decimal's integer and fraction digits in a word, or nothing
// where there are more than 19.
std::optional<SignificantWord> GatherWord(const DecimalText& decimal);

// digits × 10^scale as a significant word: the digits' trailing zeros moved into the scale.
inline SignificantWord WordOf(uint64_t digits, int64_t scale) {
  if (digits == 0) return {};
  while (digits % 10 == 0) {
    digits /= 10;
    ++scale;
  }
  return {digits, scale};
}

// The kinds a decimal is written as: the 80-bit extended, the IEEE single and double (a date's),
// and the currency count.
enum class DecimalKind : uint8_t { Extended, Single, Double, Currency };

// A decimal in its kind as little-endian words: Low the first eight bytes (the four of a
// single), High the two after them of an extended. Sixteen bytes, so that it passes in two
// registers; Valid false where the decimal lies beyond the kind's range.
struct DecimalPayload {
  uint64_t Low = 0;
  uint16_t High = 0;
  bool Valid = false;
};

DecimalPayload NearestPayloadOf(DecimalKind kind, const DecimalText& decimal);
// The same for a decimal of the sign whose significant digits the word holds, as the parser
// gathers most of them. Its digits may end in zeros, which only the rare exact way strips: a
// test for them would mispredict on the tenth of numbers that have one.
DecimalPayload NearestPayloadOfWord(DecimalKind kind, bool negative, SignificantWord word);

// The payloads in the types of each kind.
std::optional<Extended80> NearestExtendedOf(const DecimalText& decimal);
std::optional<uint32_t> NearestSingleOf(const DecimalText& decimal);  // IEEE bits
std::optional<uint64_t> NearestDoubleOf(const DecimalText& decimal);  // IEEE bits

// The nearest integer, ties to even, as a currency count. Beyond the signed 64-bit range
// nothing, except up to 9.22337203685478E18, the text our converter writes for the largest
// counts, which stands for the count at the end of the range.
std::optional<int64_t> NearestCountOf(const DecimalText& decimal);

}  // namespace quillon
