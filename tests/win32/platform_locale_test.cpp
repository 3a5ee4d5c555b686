// The Win32 layer's locale and code page facts under wine. Wine keeps the user's locale in the
// prefix, so these tests run alone.
#include <gtest/gtest.h>

#include "tests/win32/platform_facts.h"
#include "tests/win32/quillon_scratch.h"

namespace quillon::test {
namespace {

TEST(PlatformLocale, WesternLocaleHasNoDoubleByteCodePage) {
  auto facts = PlatformFacts(InWineLocale(WesternLocale));
  EXPECT_EQ(facts["decimal-mark"], ".");
  EXPECT_EQ(facts["double-byte"], "0");
  EXPECT_EQ(facts["lead-bytes"], "");
  // Code page 1252: the kana and the Thai letter become its default character '?'.
  EXPECT_EQ(facts["ansi-kana"], "3F3F");
  EXPECT_EQ(facts["ansi-latin"], "636166E9");
}

TEST(PlatformLocale, DecimalMarkComesFromTheUsersLocale) {
  EXPECT_EQ(PlatformFacts(InWineLocale("de_DE.UTF-8"))["decimal-mark"], ",");
}

TEST(PlatformLocale, JapaneseLocaleHasCodePage932) {
  auto facts = PlatformFacts(InWineLocale(JapaneseLocale));
  EXPECT_EQ(facts["double-byte"], "1");
  EXPECT_EQ(facts["lead-bytes"], "81-9F,E0-FC");
  // Shift JIS: hiragana a is 82 A0; the Thai letter is the default character.
  EXPECT_EQ(facts["ansi-kana"], "82A03F");
}

TEST(PlatformLocale, ModuleNameMayEndInABackslashByte) {
  // Kanji "table" is 95 5C in Shift JIS; its second byte must not be taken for a separator.
  const auto options = InHostLocale(JapaneseLocale);
  if (!options) GTEST_SKIP() << NoHostLocale;
  QuillonScratch scratch;
  const std::string program = "\xE8\xA1\xA8.exe";  // the host's UTF-8 name
  std::filesystem::copy_file(HelperExe("platform_facts"), scratch.Path(program));
  const WineRun run = RunUnderWine(scratch.Path(program), {}, *options);
  EXPECT_NE(run.Output.find("module=\x95\x5C.exe\r\n"), std::string::npos) << run.Output;
}

}  // namespace
}  // namespace quillon::test
