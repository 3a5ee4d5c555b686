// Quillon.exe under wine in other locales: a double-byte ANSI code page (Japanese, code page
// 932, lead bytes 81-9F and E0-FC) and a comma decimal mark (German). Wine keeps the user's
// locale in the prefix, so these tests run alone.
#include <gtest/gtest.h>

#include <bit>

#include "tests/support/form_builder.h"
#include "tests/win32/quillon_scratch.h"

namespace quillon::test {
namespace {

std::string Bytes(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::vector<uint8_t> CaptionForm(const Form& caption) {
  Form form;
  form.Signature().Object("TForm1", "Form1").Prop("Caption").Raw(Bytes(caption.Stream()));
  return form.End().End().Resource();
}

std::string CaptionText(std::initializer_list<std::string_view> segmentLines) {
  std::string text = Lines({"object Form1: TForm1", "  Caption = "});
  for (std::string_view line : segmentLines) text += Lines({"    " + std::string(line)});
  return text + Lines({"end"});
}

// Hiragana a in Shift JIS: a lead byte and its trail byte.
const std::string KanaA = "\x82\xA0";

TEST(QuillonDoubleByte, StringCutNeverSeparatesTrailFromLead) {
  struct Case {
    const char* name;
    Form caption;
    const char* locale;
    std::string text;
  };
  const std::string a63(63, 'a');
  const std::string a62(62, 'a');
  const std::string a61(61, 'a');
  // U+672C and U+65E5 take two bytes each in code page 932 and one default character each in
  // code page 1252.
  const std::u16string wide = u"\u672C" + std::u16string(61, u'a') + u"\u65E5" + u"bc";
  const Case cases[] = {
      // The run reaches the trail byte at 65: the cut moves back before the lead byte.
      {"trail byte at the cut", Form().String(a63 + KanaA + "b"), JapaneseLocale,
       CaptionText({"'" + a63 + "' +", "'" + KanaA + "b'"})},
      // The run that begins with the lead byte at 64 is cut back to nothing.
      {"run cut back to nothing", Form().String(a62 + "\r" + KanaA + "b"), JapaneseLocale,
       CaptionText({"'" + a62 + "'#13'' +", "'" + KanaA + "b'"})},
      // A wide string is asked in the code page: position 65 there is the trail byte of U+65E5.
      {"wide string", Form().WString(wide), JapaneseLocale,
       CaptionText({"#26412'" + a61 + "'#26085'' +", "'bc'"})},
      // Code page 1252 has no lead bytes: the cut falls after exactly 64 characters.
      {"single-byte code page", Form().String(a63 + KanaA + "b"), WesternLocale,
       CaptionText({"'" + a63 + "\x82' +",
                    "'\xA0"
                    "b'"})},
      {"wide string, single-byte code page", Form().WString(wide), WesternLocale,
       CaptionText({"#26412'" + a61 + "'#26085'b' +", "'c'"})},
      // Circled one is a row of code page 932 (two bytes), and a pair of surrogates that the
      // code page lacks is two default characters: the same cuts as the POSIX build makes.
      {"a row of code page 932",
       Form().WString(u"\u2460" + std::u16string(61, u'a') + u"\u65E5" + u"bc"), JapaneseLocale,
       CaptionText({"#9312'" + a61 + "'#26085'' +", "'bc'"})},
      {"an unmappable surrogate pair",
       Form().WString(u"\U0001F600\u672C" + std::u16string(59, u'a') + u"\u65E5" + u"bcd"),
       JapaneseLocale,
       CaptionText({"#55357#56832#26412'" + std::string(59, 'a') + "'#26085'' +", "'bcd'"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuillonScratch scratch;
    scratch.Put("form.dfm", CaptionForm(c.caption));
    const WineRun run = scratch.Run("form.dfm", InWineLocale(c.locale));
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, "");
    EXPECT_EQ(scratch.Get("form.txt"), c.text);
  }
}

TEST(QuillonLocale, NumbersKeepTheirFullStopUnderACommaLocale) {
  // German: the user's decimal mark is a comma, the text form's stays a full stop.
  QuillonScratch scratch;
  scratch.Put("form.dfm", CaptionForm(Form().Single(std::bit_cast<uint32_t>(-2.25f))));
  const WineRun run = scratch.Run("form.dfm", InWineLocale("de_DE.UTF-8"));
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Output, "");
  EXPECT_EQ(scratch.Get("form.txt"), Lines({"object Form1: TForm1", "  Caption = -2.25s", "end"}));
}

TEST(QuillonDoubleByte, BackslashThatEndsACharacterIsNoSeparator) {
  // Kanji "table" is 95 5C in Shift JIS: its second byte is the backslash's code. The name
  // a.b<table> keeps its extension search going back to the full stop. Wine reads the host's
  // UTF-8 file names in the host locale, which must exist for that.
  const auto options = InHostLocale(JapaneseLocale);
  if (!options) GTEST_SKIP() << NoHostLocale;
  QuillonScratch scratch;
  const std::string name = "a.b\xE8\xA1\xA8";
  scratch.Put(name, CaptionForm(Form().String("x")));
  const WineRun run = scratch.Run(name, *options);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Output, "");
  EXPECT_EQ(scratch.Get("a.txt"), Lines({"object Form1: TForm1", "  Caption = 'x'", "end"}));
}

}  // namespace
}  // namespace quillon::test
