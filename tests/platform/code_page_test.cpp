#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "platform/posix/locale.h"
#include "tests/support/compiled_locale.h"

namespace quillon::platform {
namespace {

LeadBytes Range(int first, int last) {
  LeadBytes leads;
  for (int b = first; b <= last; ++b) leads.set(static_cast<size_t>(b));
  return leads;
}

TEST(CodePageFacts, KnowsTheDoubleByteSetsByAnyOfTheirNames) {
  const LeadBytes shiftJis = Range(0x81, 0x9F) | Range(0xE0, 0xFC);
  const LeadBytes wide = Range(0x81, 0xFE);
  const struct {
    const char* codeset;
    LeadBytes leads;
  } cases[] = {
      {"SHIFT_JIS", shiftJis},   {"Shift-JIS", shiftJis}, {"sjis", shiftJis}, {"CP932", shiftJis},
      {"WINDOWS-31J", shiftJis}, {"GBK", wide},           {"GB2312", wide},   {"cp936", wide},
      {"EUC-KR", wide},          {"UHC", wide},           {"CP949", wide},    {"BIG5", wide},
      {"Big5-HKSCS", wide},      {"CP950", wide},         {"GB18030", wide},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codeset);
    const CodePageFacts facts = CodePageFactsFor(c.codeset);
    EXPECT_TRUE(facts.DoubleByte);
    EXPECT_EQ(facts.Leads, c.leads);
  }
  for (const char* single :
       {"UTF-8", "ANSI_X3.4-1968", "ISO-8859-1", "CP1252", "KOI8-R", "EUC-JP", ""}) {
    SCOPED_TRACE(single);
    EXPECT_FALSE(CodePageFactsFor(single).DoubleByte);
    EXPECT_TRUE(CodePageFactsFor(single).Leads.none());
  }
}

TEST(WideToCodeset, PutsTheDefaultCharacterForWhatTheSetCannotHold) {
  const struct {
    std::u16string text;
    const char* codeset;
    std::string bytes;
  } cases[] = {
      {u"Caption", "ISO-8859-1", "Caption"},
      {u"caf\u00E9", "ISO-8859-1", "caf\xE9"},
      {u"\u20AC 5", "ISO-8859-1", "? 5"},
      {u"\u20AC 5", "CP1252", "\x80 5"},
      {u"caf\u00E9", "ANSI_X3.4-1968", "caf?"},
      {u"\u00E9\u20AC", "UTF-8", "\xC3\xA9\xE2\x82\xAC"},
      // A pair of surrogates that does not fit is two units, two default characters, as
      // Windows converts it; where it fits it is one character.
      {u"a\U0001F600b", "ISO-8859-1", "a??b"},
      {u"a\U0001F600b", "SHIFT_JIS", "a??b"},
      {u"a\U0001F600b", "CP932", "a??b"},
      {u"a\U0001F600b", "UTF-8",
       "a\xF0\x9F\x98\x80"
       "b"},
      // A lone surrogate is no character in any set.
      {std::u16string(u"a") + char16_t(0xD800) + u"b", "UTF-8", "a?b"},
      {std::u16string(u"a") + char16_t(0xDC00), "UTF-8", "a?"},
      {std::u16string(u"a") + char16_t(0xD800), "UTF-8", "a?"},
      {u"\u65E5\u672C", "SHIFT_JIS", "\x93\xFA\x96\x7B"},
      // Circled one is a row of code page 932 that Shift_JIS lacks.
      {u"\u2460", "CP932", "\x87\x40"},
      {u"\u2460", "SHIFT_JIS", "?"},
      {u"", "UTF-8", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codeset + std::string(" ") + c.bytes);
    EXPECT_EQ(WideToCodeset(c.text, c.codeset), c.bytes);
  }
}

// So that Linux cuts wide strings as Windows does, each double-byte family converts by its
// Windows code page's table.
TEST(ConversionCodeset, IsTheWindowsTableOfADoubleByteFamily) {
  const struct {
    const char* codeset;
    const char* table;
  } cases[] = {
      {"SHIFT_JIS", "CP932"},
      {"sjis", "CP932"},
      {"GB2312", "CP936"},
      {"GBK", "CP936"},
      {"GB18030", "CP936"},
      {"EUC-KR", "CP949"},
      {"UHC", "CP949"},
      {"BIG5", "CP950"},
      {"BIG5-HKSCS", "CP950"},
      {"UTF-8", "UTF-8"},
      {"ISO-8859-1", "ISO-8859-1"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codeset);
    EXPECT_EQ(ConversionCodeset(c.codeset), c.table);
  }
}

TEST(ExactAnsiText, RefusesWhatTheCodePageCannotHold) {
  EXPECT_EQ(ExactAnsiText(u"Result.txt"), "Result.txt");
  EXPECT_EQ(ExactAnsiText(u""), "");
  // A lone surrogate is no character in any set.
  EXPECT_EQ(ExactAnsiText(std::u16string(u"Result") + char16_t(0xD800)), std::nullopt);
}

TEST(WideToCodeset, KeepsOnlyAsciiForASetItCannotOpen) {
  EXPECT_EQ(WideToCodeset(u"caf\u00E9", "NO-SUCH-SET"), "caf?");
}

TEST(WideToCodeset, ConvertsTextLongerThanOneBlock) {
  const std::u16string text(5000, u'\u00E9');
  EXPECT_EQ(WideToCodeset(text, "UTF-8").size(), 10000u);
  EXPECT_EQ(WideToCodeset(text + u"\u20AC", "ISO-8859-1"), std::string(5000, '\xE9') + "?");
}

TEST(CodesetToWide, ReadsTheSetAndKeepsTheBytesItCannotRead) {
  const struct {
    std::string bytes;
    const char* codeset;
    std::u16string text;
  } cases[] = {
      {"Caption", "ISO-8859-1", u"Caption"},
      {"\x80 5", "CP1252", u"\u20AC 5"},
      {"\x93\xFA\x96\x7B", "SHIFT_JIS", u"\u65E5\u672C"},
      {"caf\xC3\xA9", "UTF-8", u"caf\u00E9"},
      // Bytes that are no character of the set stand for the units of their values.
      {"caf\xE9!", "UTF-8", u"caf\u00E9!"},
      {"a\xE2\x82", "UTF-8", u"a\u00E2\u0082"},
      {"caf\xE9", "ANSI_X3.4-1968", u"caf\u00E9"},
      {"caf\xE9", "NO-SUCH-SET", u"caf\u00E9"},
      {"", "UTF-8", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codeset + std::string(" ") + c.bytes);
    EXPECT_EQ(CodesetToWide(c.bytes, c.codeset), c.text);
  }
  EXPECT_EQ(CodesetToWide(std::string(3000, '\xE9'), "ISO-8859-1"),
            std::u16string(3000, u'\u00E9'));
}

// The UTF-8 reader of a UTF-8 locale against iconv's: every lead byte with every byte behind it
// and a choice of third and fourth bytes from each class (ASCII, the continuation bytes at the
// edges of the ranges that make forms overlong, surrogates or too high, and leads), each sequence
// alone before an ASCII byte and cut off at the end; then random bytes with no such stops.
TEST(Utf8ToWide, ReadsAsIconvReadsUtf8) {
  const unsigned char tails[] = {0x00, 0x41, 0x7F, 0x80, 0x81, 0x8F, 0x90, 0x9F,
                                 0xA0, 0xBF, 0xC0, 0xC2, 0xE0, 0xF0, 0xFF};
  // Behind units already there, which stay.
  const auto check = [](const std::string& text) {
    const std::u16string before = u"\u263A";
    std::u16string wide = before, expected = before;
    Utf8ToWide(text, wide);
    expected.append(CodesetToWide(text, "UTF-8"));
    ASSERT_EQ(wide, expected);
  };
  for (int lead = 0; lead < 256; ++lead) {
    SCOPED_TRACE(lead);
    std::string text;
    for (int second = 0; second < 256; ++second) {
      const std::string pair{static_cast<char>(lead), static_cast<char>(second)};
      text += pair + "|";
      for (unsigned char third : tails) {
        text += pair + static_cast<char>(third) + "|";
        if (lead < 0xF0 || lead > 0xF7) continue;
        for (unsigned char fourth : tails)
          text += pair + static_cast<char>(third) + static_cast<char>(fourth) + "|";
      }
    }
    check(text);
    check(std::string(1, static_cast<char>(lead)));
    check(std::string{static_cast<char>(lead), '\x80', '\x80'});
  }
  std::mt19937 random(5);
  const unsigned char alphabet[] = {'a',  0x80, 0x9F, 0xA0, 0xBF, 0xC3,
                                    0xE2, 0xED, 0xF0, 0xF4, 0xFF};
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    for (size_t n = random() % 12; n > 0; --n)
      text += static_cast<char>(alphabet[random() % std::size(alphabet)]);
    SCOPED_TRACE(round);
    check(text);
  }
}

TEST(LocaleFacts, LeaveTheProcessLocaleAsTheyFoundIt) {
  const std::string before = std::setlocale(LC_ALL, nullptr);
  LocaleDecimalMark();
  UserCodeset();
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
}

// Sets environment variables for as long as it lives.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::initializer_list<std::pair<const char*, std::string>> values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name);
      saved_.push_back({name, old != nullptr ? std::optional<std::string>(old) : std::nullopt});
      ::setenv(name, value.c_str(), 1);
    }
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name, value->c_str(), 1);
      } else {
        ::unsetenv(name);
      }
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(LocaleFacts, ComeFromTheUsersLocale) {
  const struct {
    const char* name;
    const char* source;
    const char* charmap;
    char decimalMark;
    const char* codeset;
    bool doubleByte;
  } cases[] = {
      {"de_DE.UTF-8", "de_DE", "UTF-8", ',', "UTF-8", false},
      {"ja_JP.SJIS", "ja_JP", "SHIFT_JIS", '.', "SHIFT_JIS", true},
      {"en_US.ISO-8859-1", "en_US", "ISO-8859-1", '.', "ISO-8859-1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto locales = test::CompiledLocale(c.name, c.source, c.charmap);
    if (!locales)
      GTEST_SKIP() << "localedef or the locale sources are missing (Debian package locales)";
    ScopedEnvironment environment{{"LOCPATH", locales->string()}, {"LC_ALL", c.name}};
    EXPECT_EQ(LocaleDecimalMark(), c.decimalMark);
    EXPECT_EQ(UserCodeset(), c.codeset);
    EXPECT_EQ(SystemCodePage().DoubleByte, c.doubleByte);
    const LocaleFacts facts = UserLocaleFacts();
    EXPECT_EQ(facts.DecimalMark, c.decimalMark);
    EXPECT_EQ(facts.CodePage.DoubleByte, c.doubleByte);
    EXPECT_EQ(facts.CodePage.Leads, SystemCodePage().Leads);
  }
}

TEST(LocaleFacts, TheCLocaleIsSingleByteWithAFullStop) {
  ScopedEnvironment environment{{"LC_ALL", "C"}};
  EXPECT_EQ(LocaleDecimalMark(), '.');
  EXPECT_FALSE(SystemCodePage().DoubleByte);
}

}  // namespace
}  // namespace quillon::platform
