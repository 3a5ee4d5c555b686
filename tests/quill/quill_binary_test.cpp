// quill binary, the way back, run end to end over small trees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/quill/quill_run.h"

namespace quillon::test {
namespace {

using QuillBinary = QuillRun;

TEST_F(QuillBinary, WritesNameDotDfmBesideEachAndLeavesBinaryForms) {
  Put("form.txt", SmallText);
  Put("lf.txt", TextFormLf);
  Put("bin.txt", SmallForm);
  const ProgramRun run = Quill({"binary", "form.txt", "lf.txt", "bin.txt"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Stdout, "");
  EXPECT_EQ(run.Stderr, "quill: 2 converted, 1 already binary, 0 failed\n");
  EXPECT_EQ(Read("form.dfm"), SmallForm);
  EXPECT_EQ(Read("lf.dfm"), Bytes(Form()
                                      .Signature()
                                      .Object("TForm1", "Form1")
                                      .Prop("Left")
                                      .Int(60)
                                      .End()
                                      .End()
                                      .Resource()));
  EXPECT_EQ(List().count("bin.dfm"), 0u);
  // And back again: the text it came from.
  const ProgramRun text = Quill({"cat", "form.dfm"});
  EXPECT_EQ(text.Stdout, SmallText);
}

// A text that fails writes nothing and says where it goes wrong, as compilers do.
TEST_F(QuillBinary, SaysWhereATextGoesWrongAndWritesNothingForIt) {
  Put("form.txt", "object A: TA\r\n  Caption 'x'\r\nend\r\n");
  // An earlier output with known contents shows that a failed conversion neither empties nor
  // replaces it.
  Put("form.dfm", "old");
  // The text ends after its third line, so the error is at 4:1. The message also names the opening
  // bracket, which follows "  Items = " and so stands at 2:11.
  Put("open.txt", "object A: TA\r\n  Items = (\r\n    1\r\n");
  Put("notes.txt", "not a form");
  Put("good.txt", SmallText);
  // The sound file comes last, so its output proves that three failures do not end the run. The
  // exit code is 1 all the same.
  const ProgramRun run = Quill({"binary", "form.txt", "open.txt", "notes.txt", "good.txt"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Stderr,
            "quill: 1 converted, 0 already binary, 3 failed\n"
            "quill: form.txt:2:3: expected \"=\" after the property name Caption\n"
            "quill: open.txt:4:1: expected \")\" to close the list opened at 2:11\n"
            "quill: notes.txt: not a text form\n");
  EXPECT_EQ(Read("form.dfm"), "old");
  EXPECT_EQ(List().count("open.dfm"), 0u);
  EXPECT_EQ(Read("good.dfm"), SmallForm);
}

TEST_F(QuillBinary, InPlaceAndUnderAnOutputDirectory) {
  Put("src/a.dfm", SmallText);
  Put("src/sub/b.dfm", SmallText);
  Put("src/c.dfm", SmallForm);
  Put("src/d.txt", SmallText);
  // Without --ext the walk takes d.txt and passes over the .dfm files, which is why none is
  // counted as already binary. The output path is relative to src, giving out/d.dfm.
  const ProgramRun mirrored = Quill({"binary", "-r", "-o", "out", "src"});
  EXPECT_EQ(mirrored.ExitCode, 0);
  EXPECT_EQ(mirrored.Stderr, "quill: 1 converted, 0 already binary, 0 failed\n");
  EXPECT_EQ(Read("out/d.dfm"), SmallForm);

  // With --ext dfm the walk takes a, b and c and leaves d.txt alone. The file c is binary already
  // and must keep its bytes.
  const ProgramRun inPlace = Quill({"binary", "-r", "-i", "--ext", "dfm", "src"});
  EXPECT_EQ(inPlace.ExitCode, 0);
  EXPECT_EQ(inPlace.Stderr, "quill: 2 converted, 1 already binary, 0 failed\n");
  EXPECT_EQ(Read("src/a.dfm"), SmallForm);
  EXPECT_EQ(Read("src/sub/b.dfm"), SmallForm);
  EXPECT_EQ(Read("src/c.dfm"), SmallForm);

  // Beside a text form named .dfm its binary form would replace it.
  Put("text.dfm", SmallText);
  const ProgramRun same = Quill({"binary", "text.dfm"});
  EXPECT_EQ(same.ExitCode, 1);
  EXPECT_EQ(same.Stderr,
            "quill: 0 converted, 0 already binary, 1 failed\n"
            "quill: text.dfm: input and output are the same file\n");
  EXPECT_EQ(Read("text.dfm"), SmallText);
}

// Recent versions' UTF-8 strings (tag 20) only when asked; by default the classic kinds.
TEST_F(QuillBinary, Utf8WritesRecentVersionsStrings) {
  // Both files hold the same text, so the option alone accounts for the different output.
  Put("form.txt", Lines({"object A: TA", "  Caption = 'Caf'#233", "end"}));
  Put("wide.txt", Lines({"object A: TA", "  Caption = 'Caf'#233", "end"}));
  EXPECT_EQ(Quill({"binary", "--utf8", "form.txt"}).ExitCode, 0);
  EXPECT_EQ(Quill({"binary", "wide.txt"}).ExitCode, 0);
  // The common start of both expected forms. Each expectation continues from its own copy, so the
  // first does not alter what the second builds on.
  const Form prefix = Form().Signature().Object("TA", "A").Prop("Caption");
  // The length after the tag counts bytes, not characters: C, a, f and the two bytes C3 A9 make 5.
  // The default form below stores the same letter as the single byte E9.
  EXPECT_EQ(Read("form.dfm"),
            Bytes(Form(prefix).Byte(20).Int32Raw(5).Raw("Caf\xC3\xA9").End().End().Resource("TA")));
  EXPECT_EQ(Read("wide.dfm"), Bytes(Form(prefix).String("Caf\xE9").End().End().Resource("TA")));
}

}  // namespace
}  // namespace quillon::test
