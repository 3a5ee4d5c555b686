// The small rules of quill: what an input is by its content, the extension list, the bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quill/file_walk.h"
#include "quill/form_input.h"
#include "quill/report.h"

namespace quillon::quill {
namespace {

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(KindOfInput, DecidesByContentAlone) {
  // The sample bytes carry no file name, so nothing but content can decide. A keyword counts in
  // any case and after a byte order mark and blanks, but it must be a whole word with something
  // after it: "objects are here" and a bare "object" are both Unknown.
  const struct {
    std::string_view bytes;
    InputKind kind;
  } cases[] = {
      {"\xFF\x0A\x00TFORM1", InputKind::BinaryForm},
      {"\xFF", InputKind::BinaryForm},  // a broken header is still meant as one
      {"TPF0\x07TForm1", InputKind::BinaryForm},
      {"object Form1: TForm1\r\n", InputKind::TextForm},
      {"\xEF\xBB\xBF  \r\nINHERITED Form1: TForm1\n", InputKind::TextForm},
      {"inline Frame1: TFrame1\n", InputKind::TextForm},
      {"objects are here", InputKind::Unknown},
      {"object", InputKind::Unknown},
      {"", InputKind::Unknown},
      {"unit Main;", InputKind::Unknown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KindOfInput(Bytes(c.bytes)), c.kind) << testing::PrintToString(std::string(c.bytes));
  }
}

// In the second sample both comma and semicolon separate, blanks and the leading full stop go, and
// the empty pieces after the last commas give no entry.
TEST(ParseExtensions, SplitsAndLowersAndDropsFullStops) {
  EXPECT_EQ(ParseExtensions("dfm,xfm,fmx"), (std::vector<std::string>{"dfm", "xfm", "fmx"}));
  EXPECT_EQ(ParseExtensions(" .DFM; .Txt,,"), (std::vector<std::string>{"dfm", "txt"}));
  EXPECT_EQ(ParseExtensions(""), std::vector<std::string>{});
}

// The arguments are done, total and width: 5 of 10 at width 10 fills 5 places, 10 of 10 at width 4
// fills all 4.
TEST(ProgressLine, FillsInProportion) {
  EXPECT_EQ(ProgressLine(0, 10, 10), "[          ] 0/10");
  EXPECT_EQ(ProgressLine(5, 10, 10), "[#####     ] 5/10");
  EXPECT_EQ(ProgressLine(10, 10, 4), "[####] 10/10");
  EXPECT_EQ(MessageLine("a.dfm", "Stream read error"), "quill: a.dfm: Stream read error\n");
}

}  // namespace
}  // namespace quillon::quill
