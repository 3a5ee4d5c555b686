/*
 * Checks how 80-bit extended values are packed into ten bytes, unpacked and sorted into classes,
 * and how singles, doubles and 64-bit integers widen to them without rounding. ComposeExtended
 * builds nearly all expected values, so the widening tests are only as good as the decoding tests,
 * which compare it with DecodeExtended and with one value spelled out byte by byte. Inputs are
 * given as raw bit patterns, which keeps the host's own floating-point handling out of the
 * results. The tests share no mutable state and can run in any order.
 */
#include "convert/number/extended.h"

#include <gtest/gtest.h>

#include "convert/errors.h"

namespace quillon {
namespace {

// The extended format stores the leading 1 of the significand explicitly, in bit 63, so a power of
// two has exactly this significand.
constexpr uint64_t IntegerBit = uint64_t{1} << 63;

// Field 0 is expected to give Zero whatever the significand. Field 32767 gives NaN when the
// integer bit and some lower bit are set, and Infinity in the other rows. In between, the integer
// bit separates Finite from Unnormal.
TEST(DecodeExtended, SortsByExponentFieldAndSignificandAlone) {
  const struct {
    const char* Name;
    int32_t ExponentField;
    uint64_t Significand;
    ExtendedClass Class;
  } rows[] = {
      {"zero", 0, 0, ExtendedClass::Zero},
      {"denormal", 0, 1, ExtendedClass::Zero},
      {"pseudo-denormal", 0, IntegerBit | 1, ExtendedClass::Zero},
      {"infinity", 32767, IntegerBit, ExtendedClass::Infinity},
      {"exponent all ones, significand zero", 32767, 0, ExtendedClass::Infinity},
      {"exponent all ones, integer bit clear", 32767, 0x7FFFFFFFFFFFFFFF, ExtendedClass::Infinity},
      {"quiet NaN", 32767, 0xC000000000000000, ExtendedClass::NaN},
      {"NaN of the lowest bit", 32767, IntegerBit | 1, ExtendedClass::NaN},
      {"smallest finite", 1, IntegerBit, ExtendedClass::Finite},
      {"largest finite", 32766, ~uint64_t{0}, ExtendedClass::Finite},
      {"unnormal", 16383, 0x4000000000000000, ExtendedClass::Unnormal},
      {"unnormal of zero significand", 32766, 0, ExtendedClass::Unnormal},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    // Both signs run through each row because the sign must affect neither the class nor the other
    // fields.
    for (bool negative : {false, true}) {
      const ExtendedParts parts =
          DecodeExtended(ComposeExtended(negative, row.ExponentField, row.Significand));
      EXPECT_EQ(parts.Class, row.Class);
      EXPECT_EQ(parts.Negative, negative);
      EXPECT_EQ(parts.ExponentField, row.ExponentField);
      // The raw significand survives even where the class ignores it: the denormal row is classed
      // as Zero but still returns 1.
      EXPECT_EQ(parts.Significand, row.Significand);
    }
  }
}

// A round trip would also pass if composing and decoding shared a wrong byte order, so this test
// fixes the layout with literal bytes. Bytes 8 and 9 read as 0xBFFF, which is the sign bit plus
// 0x3FFF.
TEST(DecodeExtended, ReadsTheBytesLittleEndian) {
  // 1.5: significand C0 00 .. 00, exponent 3FFF; the sign in the top bit of byte 9.
  const Extended80 x{{0x01, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0xBF}};
  const ExtendedParts parts = DecodeExtended(x);
  EXPECT_EQ(parts.Significand, 0xC000000000000001);
  EXPECT_EQ(parts.ExponentField, 0x3FFF);
  EXPECT_TRUE(parts.Negative);
  EXPECT_EQ(ComposeExtended(true, 0x3FFF, 0xC000000000000001), x);
}

struct Widening {
  const char* Name;
  // Holds a single in its low 32 bits or a whole double, so that both tables can share this type.
  uint64_t Bits;
  Extended80 Extended;
};

// The rows give each value as a power of two or as its significand bits, and the exponent
// field is 16383 plus the power of two of the top significand bit.
TEST(ExtendedFromSingle, WidensExactlyWithSubnormalsNormalised) {
  // For example, 2.25 is 1.125 x 2^1, giving field 16384 and significand 0x9000000000000000. The
  // subnormal 3 x 2^-149 is 1.5 x 2^-148, giving field 16383 - 148. A single's lowest fraction bit
  // lands in bit 40, as the NaN payload row shows.
  const Widening rows[] = {
      {"1.5", 0x3FC00000, ComposeExtended(false, 16383, 0xC000000000000000)},
      {"-2.25", 0xC0100000, ComposeExtended(true, 16384, 0x9000000000000000)},
      {"0.1", 0x3DCCCCCD, ComposeExtended(false, 16379, 0xCCCCCD0000000000)},
      {"largest finite", 0x7F7FFFFF, ComposeExtended(false, 16383 + 127, 0xFFFFFF0000000000)},
      {"smallest normal, 2^-126", 0x00800000, ComposeExtended(false, 16383 - 126, IntegerBit)},
      {"largest subnormal, (2^23 - 1) 2^-149", 0x007FFFFF,
       ComposeExtended(false, 16383 - 127, 0xFFFFFE0000000000)},
      {"smallest subnormal, 2^-149", 0x00000001, ComposeExtended(false, 16383 - 149, IntegerBit)},
      {"negative subnormal 3 x 2^-149", 0x80000003,
       ComposeExtended(true, 16383 - 148, 0xC000000000000000)},
      {"zero", 0x00000000, ComposeExtended(false, 0, 0)},
      {"negative zero", 0x80000000, ComposeExtended(true, 0, 0)},
      {"infinity", 0x7F800000, ComposeExtended(false, 32767, IntegerBit)},
      {"negative infinity", 0xFF800000, ComposeExtended(true, 32767, IntegerBit)},
      {"quiet NaN keeps its payload", 0x7FC00001,
       ComposeExtended(false, 32767, 0xC000010000000000)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(ExtendedFromSingle(static_cast<uint32_t>(row.Bits)), row.Extended);
  }
}

TEST(ExtendedFromDouble, WidensExactlyWithSubnormalsNormalised) {
  // A double's lowest fraction bit lands in bit 11. 73053 has 17 bits, so its top bit is 2^16, and
  // halving makes that 2^15, hence 16383 + 15.
  const Widening rows[] = {
      {"36526.5 = 73053 x 2^-1", 0x40E1D5D000000000,
       ComposeExtended(false, 16383 + 15, 0x8EAE800000000000)},
      {"0.1", 0x3FB999999999999A, ComposeExtended(false, 16379, 0xCCCCCCCCCCCCD000)},
      {"largest finite", 0x7FEFFFFFFFFFFFFF,
       ComposeExtended(false, 16383 + 1023, 0xFFFFFFFFFFFFF800)},
      {"smallest normal, 2^-1022", 0x0010000000000000,
       ComposeExtended(false, 16383 - 1022, IntegerBit)},
      {"largest subnormal, (2^52 - 1) 2^-1074", 0x000FFFFFFFFFFFFF,
       ComposeExtended(false, 16383 - 1023, 0xFFFFFFFFFFFFF000)},
      {"smallest subnormal, 2^-1074", 0x0000000000000001,
       ComposeExtended(false, 16383 - 1074, IntegerBit)},
      {"negative subnormal 2^-1050", 0x8000000001000000,
       ComposeExtended(true, 16383 - 1050, IntegerBit)},
      {"negative zero", 0x8000000000000000, ComposeExtended(true, 0, 0)},
      {"negative infinity", 0xFFF0000000000000, ComposeExtended(true, 32767, IntegerBit)},
      {"quiet NaN", 0x7FF8000000000000, ComposeExtended(false, 32767, 0xC000000000000000)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(ExtendedFromDouble(row.Bits), row.Extended);
  }
}

// A NaN is signalling when its top fraction bit is clear and some lower one is set. 0x7F800001 and
// 0x7FBFFFFF are the ends of that range for positive singles: one below is infinity, one above is
// a quiet NaN, and both of those widen.
TEST(ExtendedFromSingle, RefusesSignallingNaNs) {
  for (uint32_t bits : {0x7F800001u, 0x7FBFFFFFu, 0xFF800001u}) {
    SCOPED_TRACE(bits);
    EXPECT_THROW(ExtendedFromSingle(bits), EInvalidOp);
  }
  for (uint64_t bits : {0x7FF0000000000001u, 0x7FF7FFFFFFFFFFFFu, 0xFFF4000000000000u}) {
    SCOPED_TRACE(bits);
    EXPECT_THROW(ExtendedFromDouble(bits), EInvalidOp);
  }
}

// The text of singles and doubles is formed from the widened parts without the ten bytes;
// their class must be the one the ten bytes decode to, in every class.
TEST(WidenSingleAndDouble, GiveThePartsTheTenBytesDecodeTo) {
  const auto same = [](const ExtendedParts& a, const ExtendedParts& b) {
    return a.Class == b.Class && a.Negative == b.Negative && a.ExponentField == b.ExponentField &&
           a.Significand == b.Significand;
  };
  // Signalling NaNs are left out because ExtendedFromSingle throws on them, so there would be no
  // ten bytes to compare with.
  for (uint32_t bits : {0x00000000u, 0x80000000u, 0x00000001u, 0x807FFFFFu, 0x3F800000u,
                        0x7F7FFFFFu, 0x7F800000u, 0xFF800000u, 0x7FC00000u, 0xFFFFFFFFu}) {
    EXPECT_TRUE(same(WidenSingle(bits), DecodeExtended(ExtendedFromSingle(bits)))) << bits;
  }
  // The element type is spelled out because the literals differ in type (0x0000000000000001u is a
  // plain unsigned int), and a bare braced list would not deduce.
  for (uint64_t bits : std::initializer_list<uint64_t>{
           uint64_t{0}, 0x8000000000000000u, 0x0000000000000001u, 0x800FFFFFFFFFFFFFu,
           0x3FF0000000000000u, 0x7FEFFFFFFFFFFFFFu, 0x7FF0000000000000u, 0xFFF0000000000000u,
           0x7FF8000000000000u, 0xFFFFFFFFFFFFFFFFu}) {
    EXPECT_TRUE(same(WidenDouble(bits), DecodeExtended(ExtendedFromDouble(bits)))) << bits;
  }
}

// A 64-bit significand holds any int64_t magnitude exactly. 5000 is 0x1388 with top bit 2^12, so
// it is shifted left by 51 to 0x9C40000000000000, with field 16383 + 12.
TEST(ExtendedFromInteger, KeepsEverySixtyFourBitInteger) {
  // Zero has no top bit to normalise on, so it needs field 0 instead of a biased exponent.
  EXPECT_EQ(ExtendedFromInteger(0), ComposeExtended(false, 0, 0));
  EXPECT_EQ(ExtendedFromInteger(1), ComposeExtended(false, 16383, IntegerBit));
  EXPECT_EQ(ExtendedFromInteger(-5000), ComposeExtended(true, 16383 + 12, 0x9C40000000000000));
  EXPECT_EQ(ExtendedFromInteger(INT64_MAX), ComposeExtended(false, 16383 + 62, 0xFFFFFFFFFFFFFFFE));
  // The magnitude 2^63 does not fit in int64_t, so this row fails if the value is negated as a
  // signed number.
  EXPECT_EQ(ExtendedFromInteger(INT64_MIN), ComposeExtended(true, 16383 + 63, IntegerBit));
}

}  // namespace
}  // namespace quillon
