// quill cat as git's textconv driver: a real repository with two commits of a binary form, whose
// diff and log show the changed lines of its text.
#include <gtest/gtest.h>

#include <string>

#include "tests/quill/quill_run.h"

namespace quillon::test {
namespace {

using QuillGit = QuillRun;

// Only Left varies, so two forms built here differ in a single line of their text.
std::string FormWithLeft(int left) {
  return Bytes(Form()
                   .Signature()
                   .Object("TForm1", "Form1")
                   .Prop("Left")
                   .Int(left)
                   .Prop("Caption")
                   .String("Main")
                   .End()
                   .End()
                   .Resource());
}

TEST_F(QuillGit, DiffAndLogShowTheChangedTextLinesOfABinaryForm) {
  if (Shell("command -v git").ExitCode != 0) GTEST_SKIP() << "git is not installed";
  // The identity comes with the command, so a commit works on a machine where git has no user set.
  const std::string git = "git -c user.name=Test -c user.email=test@example.org ";
  // The shell expands $QUILL here, so the stored setting holds the program's real path; git later
  // adds the name of a file to convert.
  ASSERT_EQ(Shell("git init -q . && git config diff.dfm.textconv \"$QUILL cat\"").ExitCode, 0);
  // Ties the files to the driver configured above; without it git would treat the forms as plain
  // binary files.
  Put(".gitattributes", "*.dfm diff=dfm\n");
  Put("main.dfm", FormWithLeft(60));
  ASSERT_EQ(Shell(git + "add . && " + git + "commit -q -m first").ExitCode, 0);
  Put("main.dfm", FormWithLeft(75));
  ASSERT_EQ(Shell(git + "commit -q -a -m second").ExitCode, 0);

  const ProgramRun diff = Shell("git diff --no-color HEAD~1 HEAD -- main.dfm");
  EXPECT_EQ(diff.ExitCode, 0) << diff.Stderr;
  // The carriage return before each line feed belongs to quill's text, which ends its lines with
  // CR LF.
  EXPECT_NE(diff.Stdout.find("\n-  Left = 60\r\n+  Left = 75\r\n"), std::string::npos)
      << diff.Stdout;
  EXPECT_NE(diff.Stdout.find("\n   Caption = 'Main'"), std::string::npos) << diff.Stdout;
  EXPECT_EQ(diff.Stdout.find("Binary files"), std::string::npos);

  const ProgramRun log = Shell("git log -p --no-color main.dfm");
  EXPECT_EQ(log.ExitCode, 0) << log.Stderr;
  EXPECT_NE(log.Stdout.find("\n-  Left = 60\r\n+  Left = 75\r\n"), std::string::npos) << log.Stdout;
  // The first commit has no parent, so log shows its whole form as added lines.
  EXPECT_NE(log.Stdout.find("\n+object Form1: TForm1\r\n+  Left = 60\r\n"), std::string::npos)
      << log.Stdout;
}

}  // namespace
}  // namespace quillon::test
