// Decimal text to the nearest binary number: held against the slow exact reference for the
// extended format and the C library's correctly rounded conversions for singles and doubles,
// and the quick way against its plain twin on pseudo-random decimals of every magnitude.
#include "convert/text_form/decimal_binary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/convert/nearest_extended.h"

namespace quillon {
namespace {

// Splits "[-]digits[.digits][E[-]digits]" as the parser does.
struct Decimal {
  explicit Decimal(std::string text) : text_(std::move(text)) {
    std::string_view t = text_;
    if (t.starts_with('-')) {
      value.Negative = true;
      t.remove_prefix(1);
    }
    const size_t e = t.find('E');
    std::string_view mantissa = t.substr(0, e);
    if (e != std::string_view::npos) value.Exponent = std::stoll(std::string(t.substr(e + 1)));
    const size_t mark = mantissa.find('.');
    value.IntegerDigits = mantissa.substr(0, mark);
    if (mark != std::string_view::npos) value.FractionDigits = mantissa.substr(mark + 1);
  }
  std::string text_;
  DecimalText value;
};

// The decimal as it is, and with its significant digits gathered in a word where they fit, as
// the parser hands most of them over: the conversions take another way for each.
std::vector<DecimalText> BothWays(const Decimal& decimal) {
  DecimalText withWord = decimal.value;
  withWord.Word = GatherWord(withWord);
  if (!withWord.Word) return {decimal.value};
  return {decimal.value, withWord};
}

uint64_t DoubleBits(const std::string& text) {
  const double d = std::strtod(text.c_str(), nullptr);
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  return bits;
}

uint32_t SingleBits(const std::string& text) {
  const float f = std::strtof(text.c_str(), nullptr);
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

// The library's answer, or nothing where it overflows.
std::optional<uint64_t> LibraryDouble(const std::string& text) {
  if (!std::isfinite(std::strtod(text.c_str(), nullptr))) return std::nullopt;
  return DoubleBits(text);
}
std::optional<uint32_t> LibrarySingle(const std::string& text) {
  if (!std::isfinite(std::strtof(text.c_str(), nullptr))) return std::nullopt;
  return SingleBits(text);
}

TEST(NearestExtended, MatchesTheExactReference) {
  const char* rows[] = {
      "1", "0.1", "1.5", "-2.25", "123.456", "0.333333333333333", "1E4000", "1E-4000",
      "1.18973149535723E4932", "3.3621031431121E-4932", "99999999999999.99",
      "0.00009999999999999999", "1.000000000000000000", "18.897650000000000000",
      "41671.602685185190000000",
      // Half way between two neighbours, and just to either side: ties go to the even one.
      "18446744073709551617", "18446744073709551619", "18446744073709551617.000000000000000001",
      "18446744073709551616.999999999999999999",
      // More digits than one word holds, with the deciding digit far out.
      "0.1000000000000000000000000000000000000000000000000000000000000000000000000001",
      "123456789012345678901234567890123456789E-20", "9223372036854775807.5",
      "1234567890123456789012345678901234567890123456789012345678901234567890E4800"};
  for (const char* row : rows) {
    SCOPED_TRACE(row);
    const Decimal split(row);
    for (const DecimalText& decimal : BothWays(split)) {
      const auto nearest = NearestExtendedOf(decimal);
      ASSERT_TRUE(nearest.has_value());
      EXPECT_EQ(*nearest, test::NearestExtended(row));
    }
  }
}

TEST(NearestExtended, EndsOfTheRange) {
  for (const char* beyond : {"1E4933", "-1.19E4932"}) {
    const Decimal split(beyond);
    for (const DecimalText& decimal : BothWays(split))
      EXPECT_FALSE(NearestExtendedOf(decimal).has_value()) << beyond;
  }
  const Decimal underflow("1E-4952"), negativeZero("-0");
  for (const DecimalText& decimal : BothWays(underflow))
    EXPECT_EQ(*NearestExtendedOf(decimal), ComposeExtended(false, 0, 0));
  for (const DecimalText& decimal : BothWays(negativeZero))
    EXPECT_EQ(*NearestExtendedOf(decimal), ComposeExtended(true, 0, 0));
  // Below the smallest normal number: subnormal, with the exponent field 0.
  const auto tiny = NearestBinary(Decimal("1E-4940").value, ExtendedFormat);
  ASSERT_TRUE(tiny.has_value());
  EXPECT_EQ(tiny->Exponent, ExtendedFormat.MinExponent);
  EXPECT_LT(tiny->Significand, ExtendedIntegerBit);
  EXPECT_EQ(*tiny, *NearestBinaryExact(Decimal("1E-4940").value, ExtendedFormat));
  const Decimal negativeTiny("-1E-4940");
  const std::vector<DecimalText> tinyWays = BothWays(negativeTiny);
  ASSERT_EQ(tinyWays.size(), 2u);
  EXPECT_EQ(*NearestExtendedOf(tinyWays[1]), *NearestExtendedOf(tinyWays[0]));
  EXPECT_EQ(*NearestExtendedOf(tinyWays[1]), ComposeExtended(true, 0, tiny->Significand));
  // 3.645...E-4951 is the smallest subnormal; half of it rounds to even, that is zero.
  EXPECT_EQ(NearestBinary(Decimal("3.6E-4951").value, ExtendedFormat)->Significand, 1u);
  EXPECT_EQ(NearestBinary(Decimal("1.8E-4951").value, ExtendedFormat)->Significand, 0u);
}

TEST(NearestSingleAndDouble, MatchTheCorrectlyRoundedLibrary) {
  const char* rows[] = {"0.1",
                        "1.5",
                        "3.14159274101257",
                        "1E-5",
                        "1.40129846432482E-45",
                        "7E-46",
                        "3.40282346638529E38",
                        "16777217",
                        "16777219",
                        "8388608.5",
                        "36526.5",
                        "1.49367719264331499928744",
                        "4.94065645841247E-324",
                        "2.5E-324",
                        "1.7976931348623157E308",
                        "9007199254740993",
                        "0.000000000000000000000000000000000000011754943508222875"};
  for (const char* row : rows) {
    SCOPED_TRACE(row);
    const Decimal split(row);
    for (const DecimalText& decimal : BothWays(split)) {
      EXPECT_EQ(NearestDoubleOf(decimal), LibraryDouble(row));
      EXPECT_EQ(NearestSingleOf(decimal), LibrarySingle(row));
    }
  }
  EXPECT_FALSE(NearestSingleOf(Decimal("3.5E38").value).has_value());
  EXPECT_FALSE(NearestDoubleOf(Decimal("1.8E308").value).has_value());
}

// A pseudo-random decimal: 1 to 24 digits, the first not 0, a mark somewhere among them, and
// an exponent within the span.
std::string RandomDecimal(uint64_t& state, int span) {
  const auto next = [&] {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return state >> 33;
  };
  const auto digits = static_cast<size_t>(1 + next() % 24);
  std::string text(1, static_cast<char>('1' + next() % 9));
  while (text.size() < digits) text.push_back(static_cast<char>('0' + next() % 10));
  const size_t mark = next() % digits;
  std::string decimal;
  if (next() % 2 != 0) decimal.push_back('-');
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == mark && mark > 0) decimal.push_back('.');
    decimal.push_back(text[i]);
  }
  const int exponent = static_cast<int>(next() % static_cast<uint64_t>(2 * span + 1)) - span;
  decimal.push_back('E');
  decimal.append(std::to_string(exponent));
  return decimal;
}

// Both quick ways, from the digits and from the word the parser gathers, against the exact one.
TEST(NearestBinary, QuickWayAgreesWithItsExactTwin) {
  uint64_t state = 2026;
  for (int i = 0; i < 20000; ++i) {
    const std::string text = RandomDecimal(state, i % 2 ? 30 : 4950);
    SCOPED_TRACE(text);
    const Decimal decimal(text);
    DecimalText withWord = decimal.value;
    withWord.Word = GatherWord(withWord);
    for (const BinaryFormat& format : {SingleFormat, DoubleFormat, ExtendedFormat}) {
      const auto exact = NearestBinaryExact(decimal.value, format);
      ASSERT_EQ(NearestBinary(decimal.value, format), exact);
      ASSERT_EQ(NearestBinary(withWord, format), exact);
    }
  }
}

TEST(GatherWord, TakesTheSignificantDigitsWhereAWordHoldsThem) {
  const struct {
    const char* Text;
    std::optional<SignificantWord> Word;
  } rows[] = {
      {"0", SignificantWord{0, 0}},
      {"000.000", SignificantWord{0, 0}},
      {"1.50", SignificantWord{15, -1}},
      {"1200E3", SignificantWord{12, 5}},
      {"0.000116781300833764", SignificantWord{116781300833764, -18}},
      {"-5.27046085190646E-5", SignificantWord{527046085190646, -19}},
      {"9999999999999999999", SignificantWord{9999999999999999999u, 0}},
      {"00001234567890.123456789", SignificantWord{1234567890123456789, -9}},
      {"12345678901234567890", std::nullopt},  // 20 digits, though the last is a zero
      {"1.0000000000000000001", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Text);
    const auto word = GatherWord(Decimal(row.Text).value);
    ASSERT_EQ(word.has_value(), row.Word.has_value());
    if (word) {
      EXPECT_EQ(word->Digits, row.Word->Digits);
      EXPECT_EQ(word->Scale, row.Word->Scale);
    }
  }
}

TEST(NearestBinary, DoublesAndSinglesOfRandomDecimalsMatchTheLibrary) {
  uint64_t state = 15;
  for (int i = 0; i < 20000; ++i) {
    const std::string text = RandomDecimal(state, i % 2 ? 40 : 330);
    SCOPED_TRACE(text);
    const Decimal decimal(text);
    ASSERT_EQ(NearestDoubleOf(decimal.value), LibraryDouble(text));
    ASSERT_EQ(NearestSingleOf(decimal.value), LibrarySingle(text));
  }
}

TEST(NearestBinary, ExtendedOfRandomDecimalsMatchTheReference) {
  uint64_t state = 7;
  for (int i = 0; i < 300; ++i) {
    const std::string text = RandomDecimal(state, 300);
    SCOPED_TRACE(text);
    EXPECT_EQ(NearestExtendedOf(Decimal(text).value), test::NearestExtended(text));
  }
}

// A word whose digits end in zeros, as the parser hands over numbers read in place, gives each
// kind the payload of the same word stripped and of the digits one by one: random decimals,
// ties of each format (3E27 is one of the extended format's) and the ends of their ranges.
TEST(NearestPayloadOfWord, ZerosBehindTheDigitsChangeNothing) {
  std::vector<std::string> texts = {"9007199254740993",
                                    "16777217",
                                    "3E27",
                                    "-3E27",
                                    "0.5",
                                    "2.5",
                                    "-1.5",
                                    "0",
                                    "4.9406564584124654E-324",
                                    "1.4E-45",
                                    "3.6E-4951",
                                    "1.7976931348623159E308",
                                    "3.4028236E38",
                                    "1.18973149535723E4932",
                                    "9.22337203685478E18"};
  uint64_t state = 31;
  for (int i = 0; i < 20000; ++i) texts.push_back(RandomDecimal(state, i % 2 ? 30 : 330));
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const Decimal split(text);
    const std::optional<SignificantWord> word = GatherWord(split.value);
    if (!word) continue;
    for (const DecimalKind kind :
         {DecimalKind::Extended, DecimalKind::Single, DecimalKind::Double, DecimalKind::Currency}) {
      const DecimalPayload expected = NearestPayloadOf(kind, split.value);
      SignificantWord padded = *word;
      for (;;) {
        const DecimalPayload payload = NearestPayloadOfWord(kind, split.value.Negative, padded);
        ASSERT_EQ(payload.Valid, expected.Valid) << padded.Digits << " " << padded.Scale;
        if (expected.Valid) {
          ASSERT_EQ(payload.Low, expected.Low) << padded.Digits << " " << padded.Scale;
          ASSERT_EQ(payload.High, expected.High) << padded.Digits << " " << padded.Scale;
        }
        if (padded.Digits > UINT64_MAX / 10 || padded.Digits * 10 > 9999999999999999999u) break;
        padded = {padded.Digits * 10, padded.Scale - 1};
        if (padded.Digits == 0 && padded.Scale < -3) break;
      }
    }
  }
}

TEST(NearestCount, RoundsToTheNearestCountTiesToEven) {
  const struct {
    const char* Text;
    std::optional<int64_t> Count;
  } rows[] = {{"0", 0},
              {"12345", 12345},
              {"0.5", 0},
              {"1.5", 2},
              {"-2.5", -2},
              {"2.5000000000000000000001", 3},
              {"0.0000001", 0},
              {"1.23456789012347E15", 1234567890123470},
              {"9223372036854775807", INT64_MAX},
              {"9223372036854775808", INT64_MAX},
              {"-9223372036854775808", INT64_MIN},
              {"9.22337203685478E18", INT64_MAX},
              {"9.22337203685479E18", std::nullopt},
              {"1E19", std::nullopt}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Text);
    const Decimal text(row.Text);
    DecimalText decimal = text.value;
    EXPECT_EQ(NearestCountOf(decimal), row.Count);
    decimal.Word = GatherWord(decimal);
    EXPECT_EQ(NearestCountOf(decimal), row.Count);
  }
}

// The count from the gathered word against the count from the digits one by one.
TEST(NearestCount, WordAgreesWithTheDigits) {
  uint64_t state = 99;
  for (int i = 0; i < 20000; ++i) {
    const std::string text = RandomDecimal(state, 20);
    SCOPED_TRACE(text);
    const Decimal split(text);
    DecimalText decimal = split.value;
    const auto fromDigits = NearestCountOf(decimal);
    decimal.Word = GatherWord(decimal);
    ASSERT_EQ(NearestCountOf(decimal), fromDigits);
  }
}

}  // namespace
}  // namespace quillon
