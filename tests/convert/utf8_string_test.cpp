// Value tag 20, the UTF-8 strings of recent versions: their characters as UTF-16 units, every
// unit above 127 a code; refused unless the conversion's options ask for them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/errors.h"
#include "convert/reader.h"
#include "convert/utf8.h"
#include "tests/support/form_builder.h"
#include "tests/support/property_cases.h"

namespace quillon {
namespace {

using namespace test;

constexpr ConversionOptions Utf8On{.Utf8Strings = true};

// clang-format off
TEST(EmitUtf8String, WritesUnitsAbove127AsCodes) {
  // After 63 letters the first U+0416, written #1046, is unit 64 and closes the segment with a
  // plus; the second opens the next line before 'y'.
  const std::string x63(63, 'x');
  // A code stands outside the quotes, so a plain run is closed before it and reopened behind it.
  // U+1F600 less 0x10000 is 0xF600: its high ten bits, 0x3D, give 0xD83D or 55357, and its low
  // ten, 0x200, give 0xDE00 or 56832.
  ExpectConversions({
      {"copyright sign", Root().Prop("Caption").Utf8String("Copyright \xC2\xA9 1995").End().End().Stream(),
       RootText({"  Caption = 'Copyright '#169' 1995'"})},
      {"ASCII as the byte string", Root().Prop("Hint").Utf8String("It's\r\n").End().End().Stream(),
       RootText({"  Hint = 'It'#39's'#13#10"})},
      {"units 128 to 255 are codes too",
       Root().Prop("Caption").Utf8String("Caf\xC3\xA9\xC2\x80\xC3\xBF").End().End().Stream(),
       RootText({"  Caption = 'Caf'#233#128#255"})},
      {"three bytes", Root().Prop("Caption").Utf8String("Hi \xE2\x98\xBA").End().End().Stream(),
       RootText({"  Caption = 'Hi '#9786"})},
      {"beyond the basic plane as a surrogate pair",
       Root().Prop("Caption").Utf8String("A\xF0\x9F\x98\x80").End().End().Stream(),
       RootText({"  Caption = 'A'#55357#56832"})},
      {"byte 127 stays plain", Root().Prop("Caption").Utf8String("a\x7F").End().End().Stream(),
       RootText({"  Caption = 'a\x7F'"})},
      {"empty", Root().Prop("Caption").Utf8String("").End().End().Stream(),
       RootText({"  Caption = ''"})},
      // Segments count UTF-16 units, not bytes: the two-byte Cyrillic letters are one each.
      {"long with codes",
       Root().Prop("Caption").Utf8String(x63 + "\xD0\x96\xD0\x96y").End().End().Stream(),
       RootText({"  Caption = ", "    '" + x63 + "'#1046 +", "    #1046'y'"})},
      {"in a list", Root().Prop("Items.Strings").List().Utf8String("\xC3\xA9").Utf8String("b").End()
             .End().End().Stream(),
       RootText({"  Items.Strings = (", "    #233", "    'b')"})},
  }, Utf8On);
}
// clang-format on

TEST(EmitUtf8String, FailsOnBadLengthsAndBytesAndWhenNotAskedFor) {
  struct Failure {
    const char* Name;
    std::vector<uint8_t> Input;
    ConversionOptions Options;
    std::string Message;
  };
  // Builds a complete stream, with both lists ended, so that a failure can come only from the
  // string itself or from the options.
  const auto withBytes = [](std::string_view bytes) {
    return Root().Prop("Caption").Utf8String(bytes).End().End().Stream();
  };
  // The rows built by hand end at the value, where reading must fail. 0x94 is 0x14, tag 20, with
  // 0x80 added. A negative length counts as an invalid value, while 100 announced before three
  // bytes, or two of the length's four bytes, is a read error.
  const std::vector<Failure> failures = {
      {"not asked for", withBytes("abc"), {}, "Invalid property value"},
      {"with the high bit", Root().Prop("Caption").Byte(0x94).Int32Raw(1).Raw("a").Stream(), Utf8On,
       "Invalid property value"},
      {"negative length", Root().Prop("Caption").Byte(svUtf8String).Int32Raw(-1).Stream(), Utf8On,
       "Invalid property value"},
      {"length beyond the input",
       Root().Prop("Caption").Byte(svUtf8String).Int32Raw(100).Raw("abc").Stream(), Utf8On,
       "Stream read error"},
      {"length cut short", Root().Prop("Caption").Byte(svUtf8String).Bytes({1, 0}).Stream(), Utf8On,
       "Stream read error"},
      {"not UTF-8", withBytes("Caf\xE9"), Utf8On, "Invalid UTF-8 string"},
  };
  // The property's name is already out when its value fails, but nothing of the value may follow:
  // of "Caf\xE9" not even the three good letters appear.
  const std::string written = Lines({"object Form1: TForm1"}) + "  Caption = ";
  for (const auto& f : failures) {
    SCOPED_TRACE(f.Name);
    const auto result = ConvertStream(f.Input, f.Options);
    EXPECT_EQ(result.ErrorClass, "EReadError");
    EXPECT_EQ(result.ErrorMessage, f.Message);
    EXPECT_EQ(result.Text, written);
  }
}

TEST(Utf8ToUtf16, DecodesEveryLengthAndRefusesWhatIsNotUtf8) {
  struct Decoding {
    std::string Bytes;
    std::u16string Units;
  };
  // The longer forms are tried at their edges: U+0080 and U+07FF for two bytes, U+10000 and
  // U+10FFFF for four. Three bytes also stop at U+D7FF and resume at U+E000, around the
  // surrogates.
  const std::vector<Decoding> good = {
      {"", u""},
      {"a\x7F", u"a\x7F"},
      {"\xC2\x80\xDF\xBF", u"\u0080\u07FF"},
      {"\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF", u"\u0800\uD7FF\uE000\uFFFF"},
      {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", u"\U00010000\U0010FFFF"},
  };
  for (const auto& d : good) {
    // The decoder gets a bare pointer, so the room must be there beforehand. One unit per byte is
    // enough: one to three bytes give one unit, four give two.
    std::u16string units(d.Bytes.size(), u'\0');
    const auto count = Utf8ToUtf16(d.Bytes, units.data());
    // Empty input succeeds with a count of 0, which the optional keeps apart from a refusal. A
    // refusal must end the test here, as the count is used next.
    ASSERT_TRUE(count.has_value()) << d.Bytes;
    units.resize(*count);
    EXPECT_EQ(units, d.Units);
  }
  // An overlong form spells a value that fits in fewer bytes: C0 AF would be U+002F, E0 9F BF
  // U+07FF and F0 8F BF BF U+FFFF. F4 90 80 80 would be 0x110000, one past the last code point.
  const std::vector<std::string> bad = {
      "\x80",              // a continuation byte with no lead
      "\xC0\xAF",          // overlong two bytes
      "\xC1\xBF",          // overlong two bytes
      "\xE0\x9F\xBF",      // overlong three bytes
      "\xF0\x8F\xBF\xBF",  // overlong four bytes
      "\xED\xA0\x80",      // a surrogate
      "\xED\xBF\xBF",      // a surrogate
      "\xF4\x90\x80\x80",  // beyond U+10FFFF
      "\xF5\x80\x80\x80",  // no lead byte
      "\xFF",              // no lead byte
      "\xE2\x82",          // cut short
      "a\xC3",             // cut short at the end
      "\xC3(",             // no continuation
  };
  for (const auto& b : bad) {
    std::u16string units(b.size(), u'\0');
    EXPECT_FALSE(Utf8ToUtf16(b, units.data()).has_value()) << testing::PrintToString(b);
  }
}

}  // namespace
}  // namespace quillon
