// Quillon.exe under wine with a double-byte ANSI code page (Japanese, code page 932, lead
// bytes 81-9F and E0-FC). Wine keeps the user's locale in the prefix, so these tests run alone.
#include <gtest/gtest.h>

#include "tests/support/form_builder.h"
#include "tests/windows/quillon_scratch.h"

namespace quillon::test {
namespace {

const WineOptions Japanese = {.Environment = {{"LC_ALL", "ja_JP.UTF-8"}}};
const WineOptions Western = {.Environment = {{"LC_ALL", "en_US.UTF-8"}}};

std::vector<uint8_t> CaptionForm(const std::string& caption) {
  return Form()
      .Signature()
      .Object("TForm1", "Form1")
      .Prop("Caption")
      .String(caption)
      .End()
      .End()
      .Resource();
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
    std::string caption;
    const WineOptions& locale;
    std::string text;
  };
  const std::string a63(63, 'a');
  const std::string a62(62, 'a');
  const Case cases[] = {
      // The run reaches the trail byte at 65: the cut moves back before the lead byte.
      {"trail byte at the cut", a63 + KanaA + "b", Japanese,
       CaptionText({"'" + a63 + "' +", "'" + KanaA + "b'"})},
      // The run that begins with the lead byte at 64 is cut back to nothing.
      {"run cut back to nothing", a62 + "\r" + KanaA + "b", Japanese,
       CaptionText({"'" + a62 + "'#13'' +", "'" + KanaA + "b'"})},
      // Code page 1252 has no lead bytes: the cut falls after exactly 64 characters.
      {"single-byte code page", a63 + KanaA + "b", Western,
       CaptionText({"'" + a63 + "\x82' +",
                    "'\xA0"
                    "b'"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuillonScratch scratch;
    scratch.Put("form.dfm", CaptionForm(c.caption));
    const WineRun run = scratch.Run("form.dfm", c.locale);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, "");
    EXPECT_EQ(scratch.Get("form.txt"), c.text);
  }
}

TEST(QuillonDoubleByte, BackslashThatEndsACharacterIsNoSeparator) {
  if (!HostHasLocale("ja_JP.UTF-8")) {
    GTEST_SKIP() << "the host has no ja_JP.UTF-8 locale for the file name (localedef -i ja_JP -f "
                    "UTF-8 ja_JP.UTF-8)";
  }
  // Kanji "table" is 95 5C in Shift JIS: its second byte is the backslash's code. The name
  // a.b<table> keeps its extension search going back to the full stop.
  QuillonScratch scratch;
  const std::string name = "a.b\xE8\xA1\xA8";  // the host's UTF-8 name of the same file
  scratch.Put(name, CaptionForm("x"));
  const WineRun run = scratch.Run(name, Japanese);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Output, "");
  EXPECT_EQ(scratch.Get("a.txt"), Lines({"object Form1: TForm1", "  Caption = 'x'", "end"}));
}

}  // namespace
}  // namespace quillon::test
