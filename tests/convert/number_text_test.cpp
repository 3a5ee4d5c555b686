/*
 * Checks the text that stored numbers turn into by running whole binary forms through
 * test::ConvertStream and comparing the output or the error. FormWithValue wraps a tagged value in
 * a minimal form and FormText gives the text around it, so a table row needs just the value and
 * its digits. Other tests call FloatText directly and hold it against ReferenceText, a plain
 * string version of the same steps, over many exponents and at rounding boundaries. DecimalMark is
 * the state these tests share: those that change it do so through DecimalMarkScope, since
 * FloatText reads it at the call.
 */
#include "convert/number/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "convert/errors.h"
#include "convert/number/decimal_rounding.h"
#include "convert/number/extended.h"
#include "convert/process_facts.h"
#include "convert/reader.h"
#include "tests/convert/nearest_extended.h"
#include "tests/support/form_builder.h"

namespace quillon {
namespace {

using test::Form;
using test::NearestExtended;

// The extended format stores the leading 1 of its significand explicitly, in bit 63. A finite
// number with an exponent field from 1 to 32766 needs it set; the refusal tests clear it on
// purpose.
constexpr uint64_t IntegerBit = uint64_t{1} << 63;

// Takes the exponent field as stored, bias included, so that tests can build encodings no
// arithmetic yields: Bits(16383, IntegerBit) is 1.0, and the same field with that bit clear is an
// unnormal.
Extended80 Bits(int32_t exponentField, uint64_t significand, bool negative = false) {
  return ComposeExtended(negative, exponentField, significand);
}

// A form whose root has the one property Value holding the tagged value given.
std::vector<uint8_t> FormWithValue(const Form& value) {
  // The stream stops right after the property name, so the value's own tag must come first in what
  // is appended. A value form may go on with further properties.
  std::vector<uint8_t> stream = Form().Signature().Object("TForm1", "Form1").Prop("Value").Stream();
  stream.insert(stream.end(), value.Stream().begin(), value.Stream().end());
  // The first zero ends the root's property list, the second its list of children. Without both,
  // the conversion would run into the end of the input.
  stream.insert(stream.end(), {0, 0});
  return stream;
}

// Takes the value's text with its suffix, such as "1.5s"; the name Value must match the one that
// FormWithValue stores.
std::string FormText(std::string_view valueText) {
  return test::Lines({"object Form1: TForm1", std::string("  Value = ").append(valueText), "end"});
}

// Stored names the case in failure messages, and Text is what follows "Value = " on the line.
struct Row {
  const char* Stored;
  Form Value;
  const char* Text;
};

// The rows pin two-step rounding and the change of notation. 999999999999999.5 has the 18 digits
// 999999999999999500; the 16th digit 5 carries the first fifteen to 10^15, which no longer fits
// plain notation, hence 1E15. In the same way 0.00009999999999999999 carries up to 0.0001, while
// the one ending in 94 has 16th digit 4 and stays 9.99999999999999E-5. Currency rows expect the
// stored count itself, not the count divided by 10000.
TEST(EmitNumber, WritesEveryKindByTheRules) {
  const Row rows[] = {
      {"zero", Form().Extended(Bits(0, 0)), "0"},
      {"zero with the sign bit set", Form().Extended(Bits(0, 0, true)), "0"},
      {"exponent field 0, significand 1", Form().Extended(Bits(0, 1)), "0"},
      {"1.5", Form().Extended(NearestExtended("1.5")), "1.5"},
      {"-1.5", Form().Extended(NearestExtended("-1.5")), "-1.5"},
      {"100", Form().Extended(NearestExtended("100")), "100"},
      {"0.5", Form().Extended(NearestExtended("0.5")), "0.5"},
      {"nearest to 123.456", Form().Extended(NearestExtended("123.456")), "123.456"},
      {"10^14", Form().Extended(NearestExtended("1E14")), "100000000000000"},
      {"999999999999999", Form().Extended(NearestExtended("999999999999999")), "999999999999999"},
      {"999999999999999.5", Form().Extended(NearestExtended("999999999999999.5")), "1E15"},
      {"nearest to 99999999999999.99", Form().Extended(NearestExtended("99999999999999.99")),
       "100000000000000"},
      {"12345678901234.5", Form().Extended(NearestExtended("12345678901234.5")),
       "12345678901234.5"},
      {"10^15", Form().Extended(NearestExtended("1E15")), "1E15"},
      {"10^16", Form().Extended(NearestExtended("1E16")), "1E16"},
      {"1234567890123465", Form().Extended(NearestExtended("1234567890123465")),
       "1.23456789012347E15"},
      {"123456789012345678", Form().Extended(NearestExtended("123456789012345678")),
       "1.23456789012346E17"},
      {"nearest to 0.001234", Form().Extended(NearestExtended("0.001234")), "0.001234"},
      {"nearest to 0.0001", Form().Extended(NearestExtended("0.0001")), "0.0001"},
      {"nearest to -0.0001", Form().Extended(NearestExtended("-0.0001")), "-0.0001"},
      {"nearest to 0.00009999999999999999",
       Form().Extended(NearestExtended("0.00009999999999999999")), "0.0001"},
      {"nearest to 0.00009999999999999994",
       Form().Extended(NearestExtended("0.00009999999999999994")), "9.99999999999999E-5"},
      {"nearest to 0.00001", Form().Extended(NearestExtended("0.00001")), "1E-5"},
      {"nearest to -0.00001", Form().Extended(NearestExtended("-0.00001")), "-1E-5"},
      {"nearest to 0.0000123", Form().Extended(NearestExtended("0.0000123")), "1.23E-5"},
      {"nearest to 1.23E-10", Form().Extended(NearestExtended("1.23E-10")), "1.23E-10"},
      {"nearest to 1/3", Form().Extended(NearestExtended("1/3")), "0.333333333333333"},
      {"nearest to 2/3", Form().Extended(NearestExtended("2/3")), "0.666666666666667"},
      {"nearest to -2/3", Form().Extended(NearestExtended("-2/3")), "-0.666666666666667"},
      {"nearest to 10^100", Form().Extended(NearestExtended("1E100")), "1E100"},
      {"nearest to -10^-100", Form().Extended(NearestExtended("-1E-100")), "-1E-100"},
      {"nearest to 10^4000", Form().Extended(NearestExtended("1E4000")), "1E4000"},
      {"largest finite", Form().Extended(Bits(32766, ~uint64_t{0})), "1.18973149535723E4932"},
      {"smallest finite", Form().Extended(Bits(1, IntegerBit)), "3.36210314311209E-4932"},
      {"smallest finite, negative", Form().Extended(Bits(1, IntegerBit, true)),
       "-3.36210314311209E-4932"},
      {"positive infinity", Form().Extended(Bits(32767, IntegerBit)), "INF"},
      {"negative infinity", Form().Extended(Bits(32767, IntegerBit, true)), "-INF"},
      {"NaN with the sign bit set", Form().Extended(Bits(32767, IntegerBit | 1, true)), "NAN"},
      {"exponent 32767, integer bit clear, other bits set",
       Form().Extended(Bits(32767, 0x1234, true)), "-INF"},
      {"exponent field 0, integer bit set", Form().Extended(Bits(0, IntegerBit)), "0"},

      {"single 0.1", Form().Single(0x3DCCCCCD), "0.100000001490116s"},
      {"single 1.5", Form().Single(std::bit_cast<uint32_t>(1.5f)), "1.5s"},
      {"single -2.25", Form().Single(std::bit_cast<uint32_t>(-2.25f)), "-2.25s"},
      {"single nearest to pi", Form().Single(0x40490FDB), "3.14159274101257s"},
      {"single nearest to 0.00001", Form().Single(0x3727C5AC), "9.99999974737875E-6s"},
      {"smallest positive subnormal single", Form().Single(0x00000001), "1.40129846432482E-45s"},
      {"largest finite single", Form().Single(0x7F7FFFFF), "3.40282346638529E38s"},
      {"single negative zero", Form().Single(0x80000000), "0s"},
      {"single infinity", Form().Single(0x7F800000), "INFs"},
      {"single quiet NaN", Form().Single(0xFFC00000), "NANs"},

      {"date 36526.5", Form().Date(std::bit_cast<uint64_t>(36526.5)), "36526.5d"},
      {"date 36526", Form().Date(std::bit_cast<uint64_t>(36526.0)), "36526d"},
      {"date zero", Form().Date(0), "0d"},
      {"date 0.1", Form().Date(std::bit_cast<uint64_t>(0.1)), "0.1d"},
      {"date 3FF7E61A0E52F232, 18 digits end in 500", Form().Date(0x3FF7E61A0E52F232),
       "1.49367719264332d"},
      {"smallest positive subnormal double", Form().Date(0x0000000000000001),
       "4.94065645841247E-324d"},
      {"date negative infinity", Form().Date(0xFFF0000000000000), "-INFd"},
      {"date quiet NaN", Form().Date(0x7FF8000000000000), "NANd"},

      {"currency 12345", Form().Currency(12345), "12345c"},
      {"currency -5000", Form().Currency(-5000), "-5000c"},
      {"currency 0", Form().Currency(0), "0c"},
      {"currency 1", Form().Currency(1), "1c"},
      {"currency 1234567890123465", Form().Currency(1234567890123465), "1.23456789012347E15c"},
      {"currency largest", Form().Currency(INT64_MAX), "9.22337203685478E18c"},
      {"currency smallest", Form().Currency(INT64_MIN), "-9.22337203685478E18c"},

      {"int64 0", Form().Int64(0), "0"},
      {"int64 -1", Form().Int64(-1), "-1"},
      {"int64 largest", Form().Int64(INT64_MAX), "9223372036854775807"},
      {"int64 smallest", Form().Int64(INT64_MIN), "-9223372036854775808"},
  };
  // Each row gets a conversion of its own, so a failing value cannot disturb the text of the
  // others.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Stored);
    const test::Conversion result = test::ConvertStream(FormWithValue(row.Value));
    EXPECT_EQ(result.ErrorClass, "");
    EXPECT_EQ(result.Text, FormText(row.Text));
  }
}

// Counts from 2^64/625 (about 2.95E16) up convert exactly too. Those of 19 digits are
// rounded to 18 first, and that rounding can carry into the 16th digit.
TEST(EmitNumber, ConvertsLargeCurrencyCountsExactly) {
  // The third row tells two-step rounding from a single step. 1000000000000004999 becomes
  // 100000000000000500 at 18 digits, whose 16th digit 5 then rounds up to 1.00000000000001E18; cut
  // to 15 digits at once it would give 1E18. With 4949 the 18 digits end in 495, the 16th digit is
  // 4, and the result stays 1E18.
  const struct {
    int64_t Count;
    const char* Text;
  } rows[] = {
      {123456789012345500, "1.23456789012346E17c"},   // 16th digit 5: half up
      {123456789012345499, "1.23456789012345E17c"},   // 16th digit 4, whatever follows
      {1000000000000004999, "1.00000000000001E18c"},  // 18 digits: ...500
      {1000000000000004949, "1E18c"},                 // 18 digits: ...495
      {-1000000000000000500, "-1E18c"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Count);
    EXPECT_EQ(test::ConvertStream(FormWithValue(Form().Currency(row.Count))).Text,
              FormText(row.Text));
  }
}

// A NaN is signalling when the top fraction bit is clear: bit 22 of a single, bit 51 of a double.
// So 0xFFBFFFFF is refused although all its other bits are set, while the quiet 0xFFC00000 in the
// table above gives NANs. An unnormal has an exponent field from 1 to 32766 with the integer bit
// clear.
TEST(EmitNumber, RefusesSignallingNaNsAndUnnormalsWithoutWritingTheirText) {
  const struct {
    const char* Stored;
    Form Value;
  } rows[] = {
      {"single signalling NaN", Form().Single(0x7F800001)},
      {"single signalling NaN, sign set, high fraction bits", Form().Single(0xFFBFFFFF)},
      {"double signalling NaN", Form().Date(0x7FF0000000000001)},
      {"double signalling NaN, sign set", Form().Date(0xFFF7FFFFFFFFFFFF)},
      {"extended unnormal", Form().Extended(Bits(16383, 0x4000000000000000))},
      {"extended unnormal of zero significand", Form().Extended(Bits(1, 0))},
      {"extended unnormal, largest exponent field",
       Form().Extended(Bits(32766, ~IntegerBit, true))},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Stored);
    const test::Conversion result = test::ConvertStream(FormWithValue(row.Value));
    EXPECT_EQ(result.ErrorClass, "EInvalidOp");
    EXPECT_EQ(result.ErrorMessage, "Invalid floating point operation");
    // The line's beginning has already been written when the value is refused, and it stays in the
    // output with no digits after it.
    EXPECT_EQ(result.Text, "object Form1: TForm1\r\n  Value = ");
  }
}

// Both groups fail as EReadError, and the message tells them apart: a known tag with too few
// payload bytes is a stream read error, while a numeric tag with 0x80 added is an invalid property
// value, even with its payload complete.
TEST(EmitNumber, FailsOnValuesCutShortAndOnTagsWithTheHighBitSet) {
  // Ends after the property name and has no closing zeros, so a row's bytes decide exactly where
  // the input stops. FormWithValue would append two zeros that a short payload could swallow.
  const Form prefix = Form().Signature().Object("TForm1", "Form1").Prop("Value");
  const struct {
    const char* Stored;
    std::vector<uint8_t> Bytes;  // the value and what follows it, to the end of the input
    const char* Message;
  } rows[] = {
      {"extended of nine bytes",
       {svExtended, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF},
       "Stream read error"},
      {"single of three bytes", {svSingle, 0, 0, 0x80}, "Stream read error"},
      {"currency of seven bytes", {svCurrency, 1, 0, 0, 0, 0, 0, 0}, "Stream read error"},
      {"date of no bytes", {svDate}, "Stream read error"},
      {"int64 of four bytes", {svInt64, 1, 2, 3, 4}, "Stream read error"},
      {"extended tag 0x85",
       {0x85, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F, 0, 0},
       "Invalid property value"},
      {"single tag 0x8F", {0x8F, 0, 0, 0xC0, 0x3F, 0, 0}, "Invalid property value"},
      {"currency tag 0x90", {0x90, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "Invalid property value"},
      {"date tag 0x91", {0x91, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "Invalid property value"},
      {"int64 tag 0x93", {0x93, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "Invalid property value"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Stored);
    // Works on a copy, as the prefix is used again for the next row.
    std::vector<uint8_t> stream = prefix.Stream();
    stream.insert(stream.end(), row.Bytes.begin(), row.Bytes.end());
    const test::Conversion result = test::ConvertStream(stream);
    EXPECT_EQ(result.ErrorClass, "EReadError");
    EXPECT_EQ(result.ErrorMessage, row.Message);
    EXPECT_EQ(result.Text, "object Form1: TForm1\r\n  Value = ");
  }
}

// Sets DecimalMark for one test and puts the old one back.
class DecimalMarkScope {
 public:
  // The old mark is saved in the initializer, before the body overwrites it.
  explicit DecimalMarkScope(char mark) : saved_(DecimalMark) { DecimalMark = mark; }
  // Restoring in the destructor also covers a test that leaves early through a failed ASSERT, so
  // later tests do not inherit its mark.
  ~DecimalMarkScope() { DecimalMark = saved_; }

 private:
  char saved_;
};

// The mark is changed twice within the test to show that FloatText keeps no earlier one: after '#'
// is set, -2.5 comes out as -2#5. The value 100 has no fraction and so shows no mark at all.
TEST(FloatText, UsesDecimalMarkAsItStandsAtTheCall) {
  DecimalMarkScope scope(',');
  EXPECT_EQ(FloatText(NearestExtended("1.5")).View(), "1,5");
  EXPECT_EQ(FloatText(NearestExtended("0.001234")).View(), "0,001234");
  EXPECT_EQ(FloatText(NearestExtended("1.23E-10")).View(), "1,23E-10");
  EXPECT_EQ(FloatText(NearestExtended("100")).View(), "100");
  DecimalMark = '#';
  EXPECT_EQ(FloatText(NearestExtended("-2.5")).View(), "-2#5");
}

// Unlike FloatText, a conversion writes a point even while DecimalMark is a comma, and the comma
// must still be there afterwards.
TEST(EmitNumber, WritesAPointWhateverDecimalMarkWasBefore) {
  DecimalMarkScope scope(',');
  // The chain starts with a bare value because FormWithValue supplies the first property name; the
  // later values bring their own.
  const Form values = Form()
                          .Extended(NearestExtended("1.5"))
                          .Prop("Single")
                          .Single(0x3FC00000)
                          .Prop("Date")
                          .Date(std::bit_cast<uint64_t>(0.25))
                          .Prop("Small")
                          .Extended(NearestExtended("1.23E-10"));
  const test::Conversion result = test::ConvertStream(FormWithValue(values));
  EXPECT_EQ(result.ErrorClass, "");
  EXPECT_EQ(result.Text, test::Lines({"object Form1: TForm1", "  Value = 1.5", "  Single = 1.5s",
                                      "  Date = 0.25d", "  Small = 1.23E-10", "end"}));
  EXPECT_EQ(DecimalMark, ',');
}

// The steps of the text form written out plainly with strings, on the multi-word rounding:
// the reference that the digit handling in registers is held against.
std::string ReferenceText(const Extended80& value) {
  // Expects a finite, nonzero number with its integer bit set. Zero, infinities and NaNs have no
  // branch here, so the callers keep to exponent fields 1 to 32766.
  const ExtendedParts parts = DecodeExtended(value);
  // The significand is read as a whole number, so the power of two that goes with it is the
  // unbiased exponent less 63. For 1.0 that is 2^63 times 2^-63.
  const EighteenDigits n = RoundToEighteenDigitsMultiWord(
      parts.Significand, parts.ExponentField - ExtendedExponentBias - 63);
  // The first 15 of the 18 digits, with p telling where the point goes: the value is 0.ddd times
  // 10^p. For 1.5 the digits are 150000000000000000 and p is 1.
  uint64_t m = n.Digits / 1000;
  int32_t p = n.Exponent;
  // Looks at the 16th digit alone and rounds half up; the last two digits have no say, so 499
  // rounds down and 500 up.
  if ((n.Digits / 100) % 10 >= 5) ++m;
  // Rounding up fifteen nines gives a 16-digit number. It is brought back to 15 digits and the
  // point moves one place, so that d never has more than 15 characters.
  if (m == 1000000000000000u) {
    m = 100000000000000u;
    ++p;
  }
  // Dropping trailing zeros stops in time because m is at least 10^14, so its first digit is not
  // zero.
  std::string d = std::to_string(m);
  while (d.back() == '0') d.pop_back();
  const auto k = static_cast<int32_t>(d.size());
  std::string text = parts.Negative ? "-" : "";
  // Plain notation with an integer part. 100 has d = "1" and p = 3, so two zeros are added;
  // 123.456 has p = 3 and six digits, so the point goes after the third.
  if (p >= 1 && p <= 15) {
    text += d.substr(0, static_cast<size_t>(std::min(p, k)));
    if (k < p) text += std::string(static_cast<size_t>(p - k), '0');
    if (k > p) text += "." + d.substr(static_cast<size_t>(p));
  } else if (p >= -3 && p <= 0) {
    // Small values down to 0.0001 keep plain notation: 0.001234 has p = -2, which puts two zeros
    // between the point and 1234.
    text += "0." + std::string(static_cast<size_t>(-p), '0') + d;
  } else {
    // One digit stands before the point, so the exponent is p - 1: 10^15 has p = 16 and becomes
    // 1E15. A single digit is written without a point.
    text += d.substr(0, 1) + (k > 1 ? "." + d.substr(1) : "") + "E" + std::to_string(p - 1);
  }
  return text;
}

TEST(FloatText, AgreesWithThePlainStepsOverTheWholeRange) {
  // ReferenceText always writes a point, so FloatText has to be set to the same mark.
  DecimalMarkScope scope('.');
  // The fixed seed gives the same values on every run, so a failure can be repeated.
  std::mt19937_64 random(1522);
  auto check = [](int32_t exponentField, uint64_t significand, bool negative) {
    const Extended80 x = Bits(exponentField, significand, negative);
    // A failed ASSERT returns from the lambda alone; the loops around it go on with the next
    // value.
    ASSERT_EQ(FloatText(x).View(), ReferenceText(x))
        << exponentField << " " << std::hex << significand;
  };
  for (int32_t field = 1; field <= 32766; ++field)
    check(field, IntegerBit | random(), (field & 1) != 0);
  // Where the notation, the integer part and the count of digits change, densely.
  for (int32_t field = ExtendedExponentBias - 70; field <= ExtendedExponentBias + 70; ++field) {
    // The smallest and the largest significand of the exponent: at the bias itself they are 1.0
    // and the number just below 2.
    check(field, IntegerBit, false);
    check(field, ~uint64_t{0}, true);
    // The shift thins out the random bits from the top, so values just above a power of two come
    // up as well as evenly spread ones.
    for (int i = 0; i < 2000; ++i) check(field, IntegerBit | (random() >> (i % 64)), i % 3 == 0);
  }
}

// Integers and halves whose digits end at the places where the two roundings decide: the
// 16th digit 4 or 5 followed by anything, and 18 digits ending in 499 or 500.
TEST(FloatText, AgreesWithThePlainStepsAtRoundingBoundaries) {
  DecimalMarkScope scope('.');
  std::mt19937_64 random(499500);
  for (int i = 0; i < 20000; ++i) {
    // The remainder lies below 10^14, so head runs from 10^14 to just under 2 * 10^14 and has 15
    // digits with a leading 1.
    const uint64_t head = random() % 100000000000000u + 100000000000000u;  // 15 digits
    for (uint64_t tail : {0u, 1u, 449u, 450u, 499u, 500u, 501u, 949u, 950u, 999u}) {
      // The three forms have 18, 17 and 19 digits. The last one adds a 19th digit of 5, so the
      // rounding to 18 digits has work to do before the 16th digit is looked at. The largest stays
      // below 2 * 10^18 and fits 64 bits.
      for (uint64_t n :
           {head * 1000 + tail, head * 100 + tail / 10, head * 10000 + tail * 10 + 5}) {
        const int shift = std::countl_zero(n);
        for (int32_t scale = -4; scale <= 2; ++scale) {
          // Shifting n up to bit 63 and lowering the exponent by the same amount stores n *
          // 2^scale exactly. Negative scales give fractions down to sixteenths, positive ones
          // multiples of two and four.
          const Extended80 x = Bits(ExtendedExponentBias + 63 - shift + scale, n << shift);
          ASSERT_EQ(FloatText(x).View(), ReferenceText(x)) << n << " " << scale;
        }
      }
    }
  }
}

// Integers of every length and sign: powers of ten, their neighbours and random magnitudes.
std::vector<int64_t> IntegersOfEveryLength() {
  // INT64_MIN is listed by hand because it is not the negative of any int64_t, so the loops below
  // cannot produce it.
  std::vector<int64_t> integers = {0, INT64_MIN, INT64_MAX};
  // The bound keeps 10 * power - 1 within int64_t; the last power used is 10^17.
  for (int64_t power = 1; power <= INT64_MAX / 10; power *= 10) {
    for (int64_t n : {power, power - 1, 2 * power - 1, 10 * power - 1}) {
      integers.push_back(n);
      integers.push_back(-n);
    }
  }
  std::mt19937_64 random(10000);
  for (int i = 0; i < 2000; ++i) {
    // A shift of 1 to 63 leaves a value below 2^63, so both the cast and the negation fit, and the
    // lengths vary from one bit to 63.
    const auto n = static_cast<int64_t>(random() >> (i % 63 + 1));
    integers.push_back(i % 2 == 0 ? n : -n);
  }
  return integers;
}

// Converts one form whose root holds a property Value per value, and checks its text
// against the texts given for the values.
void ExpectValueTexts(const Form& values, const std::vector<std::string>& texts) {
  // All values go through one conversion, so the output also has to run on correctly from line to
  // line.
  std::string expected = "object Form1: TForm1\r\n";
  for (const std::string& text : texts) expected += "  Value = " + text + "\r\n";
  EXPECT_EQ(test::ConvertStream(FormWithValue(values)).Text, expected + "end\r\n");
}

// Counts below 10^15 in magnitude take a way of their own.
TEST(EmitNumber, WritesCurrencyCountsAsTheirFloatText) {
  Form values;
  std::vector<std::string> texts;
  for (int64_t count : IntegersOfEveryLength()) {
    // The first value takes its property name from FormWithValue; a name here too would put two
    // names in a row.
    if (!texts.empty()) values.Prop("Value");
    values.Currency(count);
    // FloatText uses the current DecimalMark while the conversion writes a point, so this
    // comparison needs the mark to be a point, as the scopes of other tests leave it.
    texts.push_back(std::string(FloatText(ExtendedFromInteger(count)).View()) + "c");
  }
  ExpectValueTexts(values, texts);
}

TEST(EmitNumber, WritesInt64ValuesInDecimal) {
  Form values;
  std::vector<std::string> texts;
  for (int64_t n : IntegersOfEveryLength()) {
    if (!texts.empty()) values.Prop("Value");
    values.Int64(n);
    texts.push_back(std::to_string(n));
  }
  ExpectValueTexts(values, texts);
}

// A number on a property line is written in place with its line where the reader's buffer holds
// the line whole; otherwise, and as an item of a list, straight into the writer where it has
// room for the longest, through its own block near the end of the writer's buffer, its payload
// read in place where the reader's buffer holds it whole, across that buffer's end otherwise.
// Shifted by a first line of every length, the values meet both ends at every place, as lines
// and as items, and all ways write them alike.
TEST(EmitNumber, WritesNumbersAlikeWhereverTheBuffersEnd) {
  const struct {
    Form Value;
    const char* Text;
  } kinds[] = {
      {Form().Extended(NearestExtended("1.5")), "1.5"},
      {Form().Single(0x3F000000), "0.5s"},
      {Form().Currency(12345), "12345c"},
      {Form().Currency(-1234567890123456789), "-1.23456789012346E18c"},
      {Form().Date(0x3FF0000000000000), "1d"},
      {Form().Int64(INT64_MIN), "-9223372036854775808"},
  };
  // Each step makes the first line one character longer in both input and output, which moves all
  // later values by one byte against both buffers.
  for (size_t pad = 0; pad <= 120; ++pad) {
    SCOPED_TRACE(pad);
    Form form;
    form.Signature().Object("TForm1", "Form1").Prop("Pad").Ident(std::string(pad, 'p'));
    std::string expected = "object Form1: TForm1\r\n  Pad = ";
    expected.append(pad, 'p').append("\r\n");
    // The view does not own its bytes; they belong to the forms in kinds, which live until the
    // test ends.
    const auto raw = [](const Form& value) {
      return std::string_view(reinterpret_cast<const char*>(value.Stream().data()),
                              value.Stream().size());
    };
    for (int i = 0; i < 600; ++i) {  // input past the reader's buffer of 4096 bytes
      // Cycling through the kinds mixes payloads of 4, 8 and 10 bytes, so the buffer ends fall at
      // differing places within them.
      const auto& kind = kinds[static_cast<size_t>(i) % std::size(kinds)];
      form.Prop("Value").Raw(raw(kind.Value));
      expected.append("  Value = ").append(kind.Text).append("\r\n");
    }
    form.Prop("Items").List();
    expected.append("  Items = (");
    // List items carry no property name, so these numbers take the path for values that do not
    // share a property line.
    for (int i = 0; i < 600; ++i) {
      const auto& kind = kinds[static_cast<size_t>(i) % std::size(kinds)];
      form.Raw(raw(kind.Value));
      expected.append("\r\n    ").append(kind.Text);
    }
    form.End();
    expected.append(")\r\n");
    // The list is closed already; these two ends close the root's properties and its children.
    ASSERT_EQ(test::ConvertStream(form.End().End().Stream()).Text, expected + "end\r\n");
  }
}

// Called directly, FloatText throws the same class that a conversion reports for an unnormal.
TEST(FloatText, RefusesAnUnnormalValue) {
  EXPECT_THROW(FloatText(Bits(16383, 0x7FFFFFFFFFFFFFFF)), EInvalidOp);
}

}  // namespace
}  // namespace quillon
