// The text form read back into a binary form stream: the kind of each value, the object
// headers, the resource header, the errors with their positions, and the bounds.
#include "convert/text_form/text_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/form_text.h"
#include "convert/process_facts.h"
#include "convert/reader.h"
#include "convert/text_form/decimal_binary.h"
#include "convert/text_form/hex_pairs.h"
#include "tests/convert/nearest_extended.h"
#include "tests/support/form_builder.h"

namespace quillon {
namespace {

using test::Form;
using test::Lines;

// Keeps both outcomes of one conversion, so a test can check the bytes and the error separately.
// After a failure Bytes holds whatever had reached the stream before the throw, so it stands for a
// whole form only when Error is empty.
struct Back {
  std::vector<uint8_t> Bytes;
  std::string Error;  // the message, empty when the text parsed
};

// Only a parse error is turned into text to compare. Any other exception leaves the function and
// fails the calling test, so a fault of another class cannot pass for an expected message.
Back ToStream(const std::string& text, TextFormOptions options = {}) {
  TMemoryStream output;
  Back back;
  try {
    TextToBinaryForm({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, output, options);
  } catch (const ETextFormError& error) {
    // Message() starts with the position, as in "2:7: expected a digit", so comparing this one
    // string checks the line, the column and the wording together.
    back.Error = error.Message();
  }
  // Copied after the catch and before the return, because output owns its bytes and is destroyed
  // when the function ends.
  back.Bytes.assign(output.Bytes().begin(), output.Bytes().end());
  return back;
}

// The root TA named A with the one property P written in the text.
std::string WithValue(const std::string& value) {
  return Lines({"object A: TA", "  P = " + value, "end"});
}
// The body goes in unchanged. A quote inside it would have to be doubled by the caller, since a
// single one would end the string early.
std::string Quoted(const std::string& body) {
  std::string text(1, '\'');
  text.append(body).push_back('\'');
  return text;
}
// The expected stream up to the place of P's value. Two lists are still open, the root's
// properties and its children, so a caller appends the value and then End() twice.
Form Holding() { return Form().Signature().Object("TA", "A").Prop("P"); }

// Each row pairs a value's text with the one encoding it must get. The rows sit on the borders
// between kinds: -128 still fits Int8 while 128 needs Int16, and 255 characters make a String
// while 200 + 56 = 256 make an LString. A character code above 255 turns the whole string wide,
// including the parts before it.
TEST(TextForm, ChoosesTheKindOfEachValueAsTheEnvironmentDoes) {
  const struct {
    // A suffix picks the kind of a decimal, and without one it is Extended. With "c" the number is
    // the stored count itself, unscaled: 12345c gives 12345. 9.22337203685478E18c lies slightly
    // above INT64_MAX and is still taken as that bound, while 9.3E18c is refused in the error
    // table below.
    std::string Text;
    // Holds the form up to and including the value, without the closing Ends. For a collection,
    // the number in "item [5]" comes before the item in the stream, hence Int8(5) ahead of Item().
    Form Value;
  } rows[] = {
      {"0", Holding().Int8(0)},
      {"-128", Holding().Int8(-128)},
      {"128", Holding().Int16(128)},
      {"-32769", Holding().Int32(-32769)},
      {"2147483648", Holding().Int64(2147483648)},
      {"-9223372036854775808", Holding().Int64(INT64_MIN)},
      {"+7", Holding().Int8(7)},
      {"$FF", Holding().Int16(255)},
      {"clBtnFace", Holding().Ident("clBtnFace")},
      {"Form2.Action1", Holding().Ident("Form2.Action1")},
      {"True", Holding().True()},
      {"false", Holding().False()},
      {"nil", Holding().Nil()},
      {"Null", Holding().Null()},
      {"''", Holding().String("")},
      {"'It'#39's'", Holding().String("It's")},
      {"'It''s'", Holding().String("It's")},
      {"'Yes'#13#10'No'", Holding().String("Yes\r\nNo")},
      {"#9'A'", Holding().String("\tA")},
      {"'Caf'#233", Holding().String("Caf\xE9")},
      {"'ab' +\r\n    'cd'", Holding().String("abcd")},
      {"#$41'B'", Holding().String("AB")},
      {Quoted(std::string(255, 'x')), Holding().String(std::string(255, 'x'))},
      {Quoted(std::string(200, 'x')).append(" + ").append(Quoted(std::string(56, 'y'))),
       Holding().LString(std::string(200, 'x') + std::string(56, 'y'))},
      {"'Hi '#9786", Holding().WString(u"Hi \u263A")},
      {"'A'#55357#56832", Holding().WString(u"A\xD83D\xDE00")},
      {"'\xE9'#256", Holding().WString(u"\u00E9\u0100")},  // the raw byte through the code page
      {"'it''s '#8212' ok'", Holding().WString(u"it's \u2014 ok")},
      {"'ab' +\r\n    #0008212 + '\xE9' + '\xE8'#$263a",
       Holding().WString(u"ab\u2014\u00E9\u00E8\u263A")},
      {"1.5", Holding().Extended(test::NearestExtended("1.5"))},
      {"-0.0001", Holding().Extended(test::NearestExtended("-0.0001"))},
      {"1E4000", Holding().Extended(test::NearestExtended("1E4000"))},
      {"1.000000000000000000", Holding().Extended(test::NearestExtended("1"))},
      {"1.5s", Holding().Single(0x3FC00000)},
      {"0.100000001490116s", Holding().Single(0x3DCCCCCD)},
      {"36526.5d", Holding().Date(0x40E1D5D000000000)},
      {"0.1d", Holding().Date(0x3FB999999999999A)},
      {"12345c", Holding().Currency(12345)},
      {"2.5c", Holding().Currency(2)},  // ties to even
      {"3.5c", Holding().Currency(4)},
      {"-0.50001c", Holding().Currency(-1)},
      {"9.22337203685478E18c", Holding().Currency(INT64_MAX)},
      {"-9.22337203685478E18c", Holding().Currency(INT64_MIN)},
      {"INF", Holding().Extended(ComposeExtended(false, 32767, ExtendedIntegerBit))},
      {"-INF", Holding().Extended(ComposeExtended(true, 32767, ExtendedIntegerBit))},
      {"NAN", Holding().Extended(ComposeExtended(false, 32767, 0xC000000000000000))},
      {"-INFs", Holding().Single(0xFF800000)},
      {"NANd", Holding().Date(0x7FF8000000000000)},
      {"INFO", Holding().Ident("INFO")},
      {"[akLeft, akTop]", Holding().Set({"akLeft", "akTop"})},
      {"[ ]", Holding().Set({})},
      {"(\r\n    1\r\n    'a'\r\n    (\r\n      ()))",
       Holding().List().Int8(1).String("a").List().List().End().End().End()},
      {"('a' 'b')", Holding().List().String("a").String("b").End()},
      {"<\r\n    item\r\n      Caption = 'x'\r\n    end\r\n    item [5]\r\n    end>",
       Holding().Collection().Item().Prop("Caption").String("x").End().Int8(5).Item().End().End()},
      {"<>", Holding().Collection().End()},
      {"{0AFF10}", Holding().Binary({0x0A, 0xFF, 0x10})},
      {"{\r\n    0a F\r\n    F10}", Holding().Binary({0x0A, 0xFF, 0x10})},
      {"{}", Holding().Binary({})},
  };
  for (const auto& row : rows) {
    // Names the row in every failure below, since the expectations alone would show only differing
    // bytes.
    SCOPED_TRACE(row.Text);
    const Back back = ToStream(WithValue(row.Text));
    EXPECT_EQ(back.Error, "");
    // The row is const and End() changes the form it is called on, so the two closing Ends go onto
    // a copy.
    EXPECT_EQ(back.Bytes, Form(row.Value).End().End().Stream());
  }
}

// The parser gathers a number's digits in the pass that finds its end; each must come out as the
// conversions give it from the digits alone. Integers of every length and sign, and decimals
// with leading and trailing zeros, exponents and each suffix.
TEST(TextForm, NumbersComeOutAsTheirDigitsConvert) {
  // A fixed seed makes each run produce the same numbers, so a failure can be repeated. Adding or
  // reordering a call of next shifts all the numbers after it.
  uint64_t state = 5;
  const auto next = [&](uint64_t below) {
    // The product wraps modulo 2^64, which is defined for unsigned integers. The low bits of such
    // a generator repeat after short periods, so the next line drops 33 of them and takes the
    // remainder of the upper 31. The bound must not be zero.
    state = state * 6364136223846793005u + 1442695040888963407u;
    return (state >> 33) % below;
  };
  // A count of zero gives an empty string, which the fraction below makes use of. The first digit
  // may itself be zero.
  const auto digits = [&](uint64_t count) {
    std::string text;
    while (text.size() < count) text.push_back(static_cast<char>('0' + next(10)));
    return text;
  };
  // Rounds divisible by 3 test integers, the other 4000 test decimals. As 3 and 4 share no factor,
  // those decimals spread evenly over the four cases of the switch, 1000 starting in each.
  for (int i = 0; i < 6000; ++i) {
    const bool negative = next(2) != 0;
    // About a quarter of the rounds put up to two zeros in front, so the text can be longer than
    // its significant digits: two zeros and 19 digits make 21 characters.
    std::string integer(next(4) == 0 ? next(3) : 0, '0');
    integer.append(digits(1 + next(19)));
    SCOPED_TRACE(integer);
    if (i % 3 == 0) {
      // Eighteen digits reach at most 999999999999999999, below the limit of int64_t, so neither
      // stoll nor the negation after it can overflow. The cut keeps the front, leading zeros
      // included, so the text and the expected value still come from the same digits.
      integer = integer.substr(0, 18);
      const int64_t magnitude = std::stoll(integer);
      // A minus sign before nothing but zeros gives plain 0 here, so the text "-0" is expected as
      // Int8(0).
      const int64_t value = negative ? -magnitude : magnitude;
      // The smallest integer kind that holds the value is expected, tried from narrow to wide. For
      // example 200 fails the Int8 test and becomes Int16, and -40000 fails both and becomes
      // Int32.
      Form expected = Holding();
      if (value >= INT8_MIN && value <= INT8_MAX)
        expected.Int8(static_cast<int8_t>(value));
      else if (value >= INT16_MIN && value <= INT16_MAX)
        expected.Int16(static_cast<int16_t>(value));
      else if (value >= INT32_MIN && value <= INT32_MAX)
        expected.Int32(static_cast<int32_t>(value));
      else
        expected.Int64(value);
      // ASSERT rather than EXPECT ends the test at the first mismatch, instead of printing up to
      // thousands of failures with the same cause.
      ASSERT_EQ(ToStream(WithValue(std::string(negative ? "-" : "").append(integer))).Bytes,
                expected.End().End().Stream());
      continue;
    }
    // Zeros right after the point carry no significant digit but still shift the value: "1.0005"
    // must not come out as 1.5. A third of the rounds put up to five of them here.
    std::string fraction(next(3) == 0 ? next(6) : 0, '0');
    // Zero to 15 random digits and up to two trailing zeros follow. All parts can be empty at
    // once, which gives a text such as "12." that must still be read as a decimal and not as an
    // integer.
    fraction.append(digits(next(16))).append(next(3), '0');
    // A third of the rounds draw an exponent from -30 to 30: next(61) gives 0 to 60. A drawn 0
    // looks like no exponent, since the E part is written only for other values.
    const int64_t exponent = next(3) == 0 ? static_cast<int64_t>(next(61)) - 30 : 0;
    // The same digits go to the conversions directly and to the parser as text, so a difference in
    // the streams points at how the parser collects sign, digits and exponent, not at the rounding
    // both share.
    DecimalText decimal{negative, integer, fraction, exponent, std::nullopt};
    std::string text(negative ? "-" : "");
    text.append(integer).append(".").append(fraction);
    if (exponent != 0) text.append("E").append(std::to_string(exponent));
    // The trace is taken before a suffix is added, so a failure shows the number without its kind
    // letter.
    SCOPED_TRACE(text);
    Form expected = Holding();
    // Each kind where the number lies within its range, else the next.
    switch (i % 4) {
      case 0:
        // The conversion returns nothing when the number is out of range. Up to 19 significant
        // digits with E30 come close to 1E49, beyond the single range, and such a round goes on to
        // the next kind. The suffix is added only after success, so none is left behind from a
        // kind that was passed over.
        if (const auto bits = NearestSingleOf(decimal)) {
          text += "s";
          expected.Single(*bits);
          break;
        }
        [[fallthrough]];
      case 1:
        // Numbers below 1E49 lie well within the double range, so rounds that enter here or come
        // from the case above find their kind here.
        if (const auto bits = NearestDoubleOf(decimal)) {
          text += "d";
          expected.Date(*bits);
          break;
        }
        [[fallthrough]];
      case 2:
        // The count must fit 64 bits, so a number such as 1E19 is out of range and goes on to
        // Extended, which is written without a suffix.
        if (const auto count = NearestCountOf(decimal)) {
          text += "c";
          expected.Currency(*count);
          break;
        }
        [[fallthrough]];
      // Dereferenced without a check, because every number built here is far inside the extended
      // range, which reaches beyond 1E4000. Larger exponents above would need a check here.
      default: expected.Extended(*NearestExtendedOf(decimal));
    }
    ASSERT_EQ(ToStream(WithValue(text)).Bytes, expected.End().End().Stream());
  }
}

// The rows vary one part of the header at a time: a missing object name, which is stored as an
// empty one, the leading keyword, its letter case, and the bracketed position, which may be
// negative or too large for a byte.
TEST(TextForm, ReadsHeadersWithTheirFlagsAndChildPositions) {
  const struct {
    std::string Header;
    Form Stream;
  } rows[] = {
      {"object TA", Form().Signature().Object("TA", "")},
      {"object A : TA", Form().Signature().Object("TA", "A")},
      {"inherited A: TA", Form().Signature().Prefix(hfInherited).Object("TA", "A")},
      {"inline A: TA", Form().Signature().Prefix(hfInline).Object("TA", "A")},
      {"INHERITED A: TA [2]", Form().Signature().Prefix(hfInherited, 2).Object("TA", "A")},
      {"object A: TA [-1]", Form().Signature().Prefix(0, -1).Object("TA", "A")},
      {"object A: TA [300]", Form().Signature().Prefix(0, 300).Object("TA", "A")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Header);
    // The object has no body, so what follows the header in the stream is just the two Ends for
    // its empty property and child lists.
    const Back back = ToStream(Lines({row.Header, "end"}));
    EXPECT_EQ(back.Error, "");
    EXPECT_EQ(back.Bytes, Form(row.Stream).End().End().Stream());
  }
}

TEST(TextForm, WritesPropertiesThenChildrenInTheirOrder) {
  // The text starts with the UTF-8 byte order mark, which must be skipped and leave no byte in the
  // stream; otherwise the first word would not be read as "object".
  const std::string text =
      "\xEF\xBB\xBFobject MainForm: TMainForm\n  Left = 60\n  object gbNames: TGroupBox\n"
      "    Caption = 'Files'\n  end\n  object B: TB\n  end\nend";  // LF, no last line end
  const Back back = ToStream(text);
  EXPECT_EQ(back.Error, "");
  // The End after Left closes the root's properties before the first child begins. Each child then
  // closes its own two lists, and the last End closes the root's child list. Without that first
  // End a reader would take the child's header for another property.
  EXPECT_EQ(back.Bytes, Form()
                            .Signature()
                            .Object("TMainForm", "MainForm")
                            .Prop("Left")
                            .Int8(60)
                            .End()
                            .Object("TGroupBox", "gbNames")
                            .Prop("Caption")
                            .String("Files")
                            .End()
                            .End()
                            .Object("TB", "B")
                            .End()
                            .End()
                            .End()
                            .Stream());
}

TEST(TextForm, ResourceHeaderIsNamedAfterTheRootClassInUpperCase) {
  // The object's name and its class differ, so the expected bytes show that the resource is named
  // TMAINFORM after the class and not MAINFORM after the object.
  const std::string text = Lines({"object MainForm: TMainForm", "  Left = 60", "end"});
  TMemoryStream output;
  TextToResourceForm({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, output);
  // Built first, because the header carries the stream's length in front of the stream itself.
  const std::vector<uint8_t> stream =
      Form().Signature().Object("TMainForm", "MainForm").Prop("Left").Int8(60).End().End().Stream();
  // The name ends with a zero byte, and the last four bytes are the stream's size, lowest byte
  // first. This stream is shorter than 256 bytes, so one byte holds its size and the other three
  // are zero; a longer form here would need them filled in.
  std::vector<uint8_t> expected = {
      0xFF, 0x0A, 0x00, 'T', 'M',  'A',  'I',  'N',
      'F',  'O',  'R',  'M', 0x00, 0x30, 0x10, static_cast<uint8_t>(stream.size()),
      0,    0,    0};
  expected.insert(expected.end(), stream.begin(), stream.end());
  EXPECT_EQ(std::vector<uint8_t>(output.Bytes().begin(), output.Bytes().end()), expected);
}

// A resource name longer than the header's reader measures is cut, and a class name whose length
// byte would read as a prefix byte gets an empty prefix: both forms read back to their text.
TEST(TextForm, LongRootClassNamesComeBackFromTheirBinaryForm) {
  // The lengths stand on both sides of two borders: the longest name the resource header may hold,
  // and 0xF0 = 240, from which a class name's length byte would look like a prefix. 255 is the
  // longest name that one length byte can tell.
  for (const size_t length :
       {LongestResourceName, LongestResourceName + 1, size_t{239}, size_t{240}, size_t{255}}) {
    std::string className(length, 'c');
    className[0] = 'T';
    const std::string text = Lines({"object A: " + className, "  Left = 60", "end"});
    TMemoryStream binary;
    TextToResourceForm({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, binary);
    const std::span<const uint8_t> bytes = binary.Bytes();
    // Only the resource name is cut. The class name inside the stream keeps its full length, and
    // the text is restored from there.
    const size_t nameLength = std::min(length, LongestResourceName);
    ASSERT_GT(bytes.size(), nameLength + 10);
    // The expected name is the class name in upper case: its leading T stays and each 'c' becomes
    // 'C'.
    std::string name(nameLength, 'C');
    name[0] = 'T';
    EXPECT_EQ(
        std::string(bytes.begin() + 3, bytes.begin() + 3 + static_cast<ptrdiff_t>(nameLength)),
        name)
        << length;
    EXPECT_EQ(bytes[3 + nameLength], 0) << length;
    // Three bytes stand before the name and seven after it: the closing zero, two more bytes and
    // the four of the size. The form stream begins right behind them.
    const size_t stream = 3 + nameLength + 7;
    // The signature takes the first four bytes of the stream, so the fifth is either the class
    // name's length or a prefix. For 239 it is 239 itself; for 240 and 255 it is 0xF0, a prefix
    // without flags, and the length follows it.
    EXPECT_EQ(bytes[stream + 4], length >= 0xF0 ? 0xF0 : length) << length;
    // The whole class name stays in the stream, and the form converts back to its text.
    binary.Seek(-binary.Position());
    TMemoryStream back;
    ResourceFormToText(binary, back);
    EXPECT_EQ(std::string(back.Bytes().begin(), back.Bytes().end()), text) << length;
  }
}

// A list's items of strings, taken one after another far from the text's end (blanks behind the
// last "end"): an item that must be wide, one of another kind and one over several lines come out
// among them as alone, and a fault in an item is told at its place.
TEST(TextForm, ListItemsAmongOthersComeOutAsEachAloneAndFaultsWhereTheyAre) {
  const std::string blanks = "\r\n" + std::string(400, ' ');
  // A blank line and a string continued over two lines stand between plain items. "four" and
  // "five" must join into one item, while strings without a plus sign between them stay apart.
  const std::string good = Lines({"object A: TA", "  P = (", "    'one'", "    'two'#9'x'",
                                  "    'wide'#8212", "    'three'", "    12", "    ",
                                  "      'four' +", "      'five'", "    'six')", "end"}) +
                           blanks;
  const Back back = ToStream(good);
  EXPECT_EQ(back.Error, "");
  EXPECT_EQ(back.Bytes, Holding()
                            .List()
                            .String("one")
                            .String("two\tx")
                            .WString(u"wide\u2014")
                            .String("three")
                            .Int8(12)
                            .String("fourfive")
                            .String("six")
                            .End()
                            .End()
                            .End()
                            .Stream());
  const std::string bad = Lines({"object A: TA", "  P = (", "    'one'", "    'two'", "    'three'",
                                 "    'open", "    'z')", "end"}) +
                          blanks;
  EXPECT_EQ(ToStream(bad).Error,
            R"(6:5: unterminated string: expected "'" before the end of the line)");
}

// Lines and columns count from 1. A missing part is told where it should have stood, so "1.5E"
// fails at 2:11, right behind the E, while a number out of range is told at its first character,
// 2:7. When the text runs out inside a bracket, the message also names the place where the bracket
// was opened.
TEST(TextForm, ReportsWhereTheTextGoesWrongAndWhatWasExpected) {
  const struct {
    std::string Text;
    std::string Message;
  } rows[] = {
      {"", R"(1:1: expected "object", "inherited" or "inline")"},
      {"thing A: TA\r\nend\r\n", R"(1:1: expected "object", "inherited" or "inline")"},
      {"object\r\n", "2:1: expected a class name"},
      {"object A:\r\n", R"(2:1: expected a class name after ":")"},
      {"object A: TA [x]\r\nend", "1:15: expected a digit"},
      {"object A: TA [1\r\nend", R"(2:1: expected "]" after the child position)"},
      {"object A: TA [2147483648]\r\nend", "1:15: the number is out of range for a 32-bit integer"},
      {"object A: TA\r\n  Caption 'x'\r\nend",
       R"(2:3: expected "=" after the property name Caption)"},
      {"object A: TA\r\n  Left = 1\r\n",
       R"(3:1: expected "end" to close the object opened at 1:1)"},
      {"object A: TA\r\n  object B: TB\r\n  end\r\n  Left = 1\r\nend",
       R"(4:3: expected "object", "inherited", "inline" or "end" after a child object, not the property Left)"},
      {"object A: TA\r\n  = 1\r\nend",
       R"(2:3: expected a property name, "object", "inherited", "inline" or "end")"},
      {"object A: TA\r\nend\r\nend", R"(3:1: expected nothing but blanks after the last "end")"},
      {"object A: TA\r\nend\r\n\x1A", R"(3:1: expected nothing but blanks after the last "end")"},
      {WithValue("'abc"), R"(2:7: unterminated string: expected "'" before the end of the line)"},
      {WithValue(std::string(30, 'x').insert(0, 1, '\'')),
       R"(2:7: unterminated string: expected "'" before the end of the line)"},
      {WithValue("'abc' +\r\nend"), R"(3:1: expected a string after "+")"},
      {WithValue("#65536"), "2:7: character code above 65535"},
      // Faults after a code that makes the string wide.
      {WithValue("'a'#8212'b"),
       R"(2:15: unterminated string: expected "'" before the end of the line)"},
      {WithValue("'a'#8212 +\r\nend"), R"(3:1: expected a string after "+")"},
      {WithValue("'a'#8212#65536"), "2:15: character code above 65535"},
      {WithValue("'a'#8212#$"), "2:17: expected a digit"},
      {WithValue("#"), "2:8: expected a digit"},
      {WithValue("[a, b"), R"(3:1: expected "," or "]" in the set)"},
      {"object A: TA\r\n  P = [a,", R"(2:10: expected "]" to close the set opened at 2:7)"},
      {WithValue("[a, 1]"), "2:11: expected a name in the set"},
      {"object A: TA\r\n  P = (1\r\n", "3:1: expected \")\" to close the list opened at 2:7"},
      {"object A: TA\r\n  P = <item\r\n", R"(3:1: expected "end" to close the item opened at 2:8)"},
      {WithValue("<thing>"), R"(2:8: expected "item" or ">" in the collection)"},
      {"object A: TA\r\n  P = <\r\n", R"(3:1: expected ">" to close the collection opened at 2:7)"},
      {"object A: TA\r\n  P = {00", R"(2:10: expected "}" to close the binary data opened at 2:7)"},
      {WithValue("{0G}"), "2:9: expected a hexadecimal digit"},
      {WithValue("{ABC}"), "2:12: odd number of hexadecimal digits in the binary data"},
      {WithValue("9223372036854775808"),
       "2:7: the number is out of range for a 64-bit integer: 9223372036854775808"},
      {WithValue("1E5000"), "2:7: the number is out of range for an extended value: 1E5000"},
      {WithValue("3.5E38s"), "2:7: the number is out of range for a single value: 3.5E38s"},
      {WithValue("1E309d"), "2:7: the number is out of range for a date value: 1E309d"},
      {WithValue("9.3E18c"), "2:7: the number is out of range for a currency value: 9.3E18c"},
      {WithValue("12ab"), "2:9: unexpected character after the number 12a"},
      {WithValue("1.5E"), "2:11: expected a digit"},
      {WithValue("-x"), "2:8: expected a digit"},
      {WithValue(")"), "2:7: expected a value for the property P"},
      {WithValue("(=)"), "2:8: expected a value in the list"},
      {WithValue("(1 Null)"), "2:10: Null cannot be a list item: its tag ends the list"},
      {WithValue(std::string(256, 'x')),
       "2:7: name longer than 255 bytes: " + std::string(64, 'x')},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Text);
    // Only the message is compared, since the stream may already hold the part of the form that
    // was read before the fault.
    EXPECT_EQ(ToStream(row.Text).Error, row.Message);
  }
}

TEST(TextForm, ErrorCarriesItsPositionApartFromTheMessage) {
  const std::string text = "object A: TA\n  Caption 'x'\nend";
  try {
    TMemoryStream output;
    TextToBinaryForm({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, output);
    // Reached only when nothing was thrown. Without it the test would pass without having checked
    // anything.
    FAIL() << "no error";
  } catch (const ETextFormError& error) {
    EXPECT_EQ(error.Line(), 2);
    // The property name stands behind two blanks, so the fault is told at the start of the name,
    // although the missing sign belongs after it.
    EXPECT_EQ(error.Column(), 3);
    EXPECT_EQ(error.Description(), R"(expected "=" after the property name Caption)");
    EXPECT_STREQ(error.ClassName(), "ETextFormError");
  }
}

// Objects, lists and collections count alike; the root is the first level.
TEST(TextForm, NestsAsDeepAsTheReaderAcceptsAndNoDeeper) {
  // All the opening parentheses come first and then as many closing ones, so the depth inside the
  // text equals the number asked for.
  const auto nested = [](int lists) {
    return WithValue(std::string(static_cast<size_t>(lists), '(') +
                     std::string(static_cast<size_t>(lists), ')'));
  };
  // The root object takes one of the 128 levels, which leaves room for 127 lists.
  const Back deepest = ToStream(nested(MaxNestingDepth - 1));
  EXPECT_EQ(deepest.Error, "");
  // The reader must accept the deepest form the parser writes; if the two limits drifted apart, a
  // text could turn into a form that cannot be read back.
  EXPECT_EQ(test::ConvertStream(deepest.Bytes).ErrorClass, "");
  // The 128th parenthesis is the first one too deep. With the first at column 7 it stands at 7 +
  // 127 = 134, and the fault is told there.
  EXPECT_EQ(ToStream(nested(MaxNestingDepth)).Error,
            "2:" + std::to_string(7 + MaxNestingDepth - 1) +
                ": objects, lists and collections nested deeper than 128 levels");
  std::string objects;
  // The loop writes 129 headers, one more than allowed, each nested in the one before. No "end" is
  // needed, because the fault comes at the 129th header, before any could be missed.
  for (int i = 0; i <= MaxNestingDepth; ++i) objects += "object A: TA\n";
  EXPECT_EQ(ToStream(objects).Error,
            "129:1: objects, lists and collections nested deeper than 128 levels");
}

TEST(TextForm, Utf8OptionWritesRecentVersionsStringsForCodesAbove127) {
  // The length in front counts bytes and not characters: "Caf\xC3\xA9" has four characters and is
  // stored with the length 5.
  const auto utf8 = [](std::string_view bytes) {
    Form value = Holding().Byte(20).Int32Raw(static_cast<int32_t>(bytes.size())).Raw(bytes);
    return value.End().End().Stream();
  };
  const TextFormOptions options{.Utf8Strings = true};
  // Code 233 takes two bytes in UTF-8, C3 A9. Without the option the same text gives an ordinary
  // string with the single byte E9.
  EXPECT_EQ(ToStream(WithValue("'Caf'#233"), options).Bytes, utf8("Caf\xC3\xA9"));
  // The two codes are the halves of a surrogate pair, D83D and DE00, and must be joined into
  // U+1F600 before encoding. That gives one sequence of four bytes instead of two of three.
  EXPECT_EQ(ToStream(WithValue("'A'#55357#56832"), options).Bytes, utf8("A\xF0\x9F\x98\x80"));
  // The option changes nothing for a string whose codes all stay below 128.
  EXPECT_EQ(ToStream(WithValue("'plain'"), options).Bytes,
            Holding().String("plain").End().End().Stream());
  // A lone surrogate has no UTF-8 form and stays a wide string.
  EXPECT_EQ(ToStream(WithValue("#55357"), options).Bytes,
            Holding().WString(u"\xD83D").End().End().Stream());
}

// Raw bytes of a wide string are ANSI text of the system's code page.
TEST(TextForm, WideStringsConvertTheirRawBytesThroughTheCodePage) {
  const auto saved = AnsiToWide;
  // Only the byte 80 gets a mapping of its own, to U+20AC, which a plain widening of the byte
  // would not give. The result therefore shows whether the conversion went through this function.
  AnsiToWide = [](std::string_view text, std::u16string& wide) {
    for (char c : text) wide.push_back(c == '\x80' ? u'\u20AC' : static_cast<char16_t>(c));
  };
  // Code 256 makes the string wide, so the raw byte before it has to be converted too.
  EXPECT_EQ(ToStream(WithValue("'\x80'#256")).Bytes,
            Holding().WString(u"\u20AC\u0100").End().End().Stream());
  // Without a wide code the string keeps its raw byte, and the code page plays no part.
  EXPECT_EQ(ToStream(WithValue("'\x80'")).Bytes, Holding().String("\x80").End().End().Stream());
  AnsiToWide = saved;
}

// Every kind the binary form holds comes back byte for byte through its text.
TEST(TextForm, BinaryFormOfEveryKindComesBackThroughItsText) {
  // The kinds are nested as well as listed: a list inside a list, binary data as a list item, a
  // collection with a numbered and an unnumbered item, and a child object with a prefix of its
  // own. The root's prefix carries both a flag and a position.
  const std::vector<uint8_t> stream = Form()
                                          .Signature()
                                          .Prefix(hfInherited | hfChildPos, 3)
                                          .Object("TMainForm", "MainForm")
                                          .Prop("I")
                                          .Int8(-5)
                                          .Prop("J")
                                          .Int16(-300)
                                          .Prop("K")
                                          .Int32(100000)
                                          .Prop("L")
                                          .Int64(-5000000000)
                                          .Prop("Color")
                                          .Ident("clBtnFace")
                                          .Prop("B")
                                          .True()
                                          .Prop("N")
                                          .Nil()
                                          .Prop("S")
                                          .String("It's\r\n" + std::string(100, 'z'))
                                          .Prop("W")
                                          .WString(u"Hi \u263A and \u00E9")
                                          .Prop("E")
                                          .Extended(test::NearestExtended("0.333333333333333"))
                                          .Prop("F")
                                          .Single(0x40490FDB)
                                          .Prop("C")
                                          .Currency(-5000)
                                          .Prop("D")
                                          .Date(0x40E1D5D000000000)
                                          .Prop("Anchors")
                                          .Set({"akLeft", "akTop"})
                                          .Prop("Items")
                                          .List()
                                          .String("First")
                                          .List()
                                          .Int8(2)
                                          .End()
                                          .Binary({1, 2})
                                          .End()
                                          .Prop("Columns")
                                          .Collection()
                                          .Item()
                                          .Prop("Width")
                                          .Int8(80)
                                          .End()
                                          .Int16(-200)
                                          .Item()
                                          .End()
                                          .End()
                                          .Prop("Data")
                                          .Binary(std::vector<uint8_t>(40, 0xAB))
                                          .End()
                                          .Prefix(hfInline)
                                          .Object("TFrame1", "Frame")
                                          .End()
                                          .End()
                                          .End()
                                          .Stream();
  const auto text = test::ConvertStream(stream);
  // ASSERT, because after a failed conversion there would be no complete text to read back.
  ASSERT_EQ(text.ErrorClass, "");
  const Back back = ToStream(text.Text);
  EXPECT_EQ(back.Error, "");
  // Comparing bytes rather than values also catches a number that returns in a wider or narrower
  // kind than it had.
  EXPECT_EQ(back.Bytes, stream);
}

// A binary form that the process has no room for fails as a stream that cannot grow. The
// process here has no room left for a large block at all: a cap that grants a few megabytes at
// every ask lets the stream grow step by step without end.
TEST(TextForm, StreamBeyondTheProcessesRoomFailsInOrder) {
  // The cap is shared by the whole process and must be put back before the test ends, or the
  // conversions after it would fail too.
  const auto saved = MemoryCap;
  MemoryCap = [] { return int64_t{0}; };
  std::string text = "object A: TA\r\n  Data = {";
  // 24 << 20 is 25165824 digits, which decode to 12 MiB of binary data, so the output has to ask
  // for a large block.
  text.append(std::string(24 << 20, 'A')).append("}\r\nend\r\n");
  TMemoryStream output;
  try {
    TextToBinaryForm({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, output);
    // ADD_FAILURE records the failure and goes on, where FAIL would return from the test and leave
    // the cap at zero.
    ADD_FAILURE() << "no error";
  } catch (const EStreamError& error) {
    EXPECT_STREQ(error.ClassName(), "EStreamError");
    EXPECT_EQ(error.Message(), messages::MemoryStreamExpand);
  }
  MemoryCap = saved;
  // With the cap back in place a small form converts again, so the failure has left nothing behind
  // that blocks later conversions.
  EXPECT_EQ(ToStream(WithValue("{0A}")).Error, "");
}

// The word-at-a-time decoder against its plain twin: every byte at every place of a window of
// digits, so each lane of both words meets each non-digit.
TEST(HexPairs, DecodeAgreesWithItsPlainTwin) {
  // The 38 characters make exactly the 19 pairs asked for below, with digits, small letters and
  // capitals mixed, so each range of digits is decoded.
  const std::string digits = "0123456789abcdefABCDEF0123456789aBcDeF";
  for (int place = 0; place < 32; ++place) {
    for (int byte = 0; byte < 256; ++byte) {
      std::vector<uint8_t> text(digits.begin(), digits.end());
      text[static_cast<size_t>(place)] = static_cast<uint8_t>(byte);
      // Both buffers start as zeros, so comparing them whole also shows a byte that one decoder
      // wrote and the other did not, even behind the count they return.
      std::vector<uint8_t> quick(19, 0), plain(19, 0);
      const size_t decoded = DecodeHexPairs(text.data(), 19, quick.data());
      // When the byte put in is itself a hexadecimal digit nothing stops the decoding; otherwise
      // both must stop after the same number of pairs.
      ASSERT_EQ(decoded, DecodeHexPairsPlain(text.data(), 19, plain.data()))
          << place << " " << byte;
      ASSERT_EQ(quick, plain) << place << " " << byte;
    }
  }
  std::vector<uint8_t> bytes(8);
  // Fixed expected bytes check the values themselves, which the comparison above cannot do if both
  // decoders make the same mistake.
  const std::string row = "00ff7F80a5C3deAD";
  EXPECT_EQ(DecodeHexPairs(reinterpret_cast<const uint8_t*>(row.data()), 8, bytes.data()), 8u);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x00, 0xFF, 0x7F, 0x80, 0xA5, 0xC3, 0xDE, 0xAD}));
}

}  // namespace
}  // namespace quillon
