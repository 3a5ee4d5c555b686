// quill cat and the command line, run end to end.
#include <gtest/gtest.h>

#include "tests/quill/quill_run.h"

namespace quillon::test {
namespace {

using QuillCat = QuillRun;

// Runs the quill program as a user would and checks its exit code, standard output, standard error
// and the files in the test folder. The cat tests show that texts come out in the order of the
// arguments, a repeated file included, and that the folder is left as it was. The command line
// tests run a table of cases through one body, and the last test compares the output with saved
// texts from a corpus, if there is one.
TEST_F(QuillCat, WritesTheTextOfABinaryFormAndCopiesATextFormUnchanged) {
  Put("form.dfm", SmallForm);
  Put("text.dfm", TextFormLf);
  const ProgramRun run = Quill({"cat", "form.dfm", "text.dfm", "form.dfm"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Stdout, SmallText + TextFormLf + SmallText);
  EXPECT_EQ(run.Stderr, "");
  EXPECT_EQ(List(), (Listing{{"form.dfm", SmallForm}, {"text.dfm", TextFormLf}}));
}

TEST_F(QuillCat, ReadsStandardInputForADash) {
  Put("form.dfm", SmallForm);
  // Goes through a shell because the redirection is the shell's work. The quotes keep a program
  // path with spaces in one piece.
  const ProgramRun run = Shell("\"$QUILL\" cat - < form.dfm");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Stdout, SmallText);
}

TEST_F(QuillCat, AcceptsABareFormStreamWithoutResourceHeader) {
  Put("bare.bin", Bytes(Form().Signature().Object("TForm1", "Form1").End().End().Stream()));
  const ProgramRun run = Quill({"cat", "bare.bin"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Stdout, Lines({"object Form1: TForm1", "end"}));
}

// A failed file writes no part of its text; the others still come, in order.
TEST_F(QuillCat, ReportsEachFailureOnStandardErrorAndGoesOn) {
  Put("form.dfm", SmallForm);
  Put("cut.dfm", CutShortForm);
  Put("notes.txt", "Just some notes.\n");
  Put("empty.dfm", "");
  // These are the first two bytes of a resource header and nothing more. That is enough to be
  // taken for a form, so the error is a failed read, while the notes and the empty file are
  // rejected as no form at all.
  Put("bad.dfm", "\xFF\x0A");
  // The only readable form stands between failing files, so its text shows that the run goes on.
  // The last argument is a directory, which is reported like a missing file.
  const ProgramRun run = Quill(
      {"cat", "missing.dfm", "cut.dfm", "form.dfm", "notes.txt", "empty.dfm", "bad.dfm", "."});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Stdout, SmallText);
  EXPECT_EQ(run.Stderr,
            "quill: missing.dfm: cannot be read\n"
            "quill: cut.dfm: Stream read error\n"
            "quill: notes.txt: not a form file or program\n"
            "quill: empty.dfm: not a form file or program\n"
            "quill: bad.dfm: Stream read error\n"
            "quill: .: cannot be read\n");
}

TEST_F(QuillCat, TellsAClosedStandardOutput) {
  Put("form.dfm", SmallForm);
  RunOptions full;
  // Gives the program a standard output that does not take the text. The conversion itself
  // succeeds, so the exit code has to come from the failed write.
  full.Stdout = StdoutKind::Full;
  const ProgramRun run = Quill({"cat", "form.dfm"}, full);
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Stderr, "quill: standard output cannot be written\n");
}

// One command line and what it must lead to. An empty piece is found in any output, so it demands
// nothing by itself.
struct CommandLineCase {
  const char* title;
  std::vector<std::string> arguments;
  int exitCode;
  const char* stdoutHas;  // a piece the standard output must hold
  const char* stderrHas;
};

// GoogleTest finds this by its name and argument type and prints the title when a case fails, in
// place of the raw bytes of the struct.
void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.title; }

class QuillCommandLine : public QuillRun, public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(QuillCommandLine, ExitsWithItsCodeAndSaysWhy) {
  const CommandLineCase& c = GetParam();
  const ProgramRun run = Quill(c.arguments);
  EXPECT_EQ(run.ExitCode, c.exitCode);
  EXPECT_NE(run.Stdout.find(c.stdoutHas), std::string::npos) << run.Stdout;
  EXPECT_NE(run.Stderr.find(c.stderrHas), std::string::npos) << run.Stderr;
  // Makes up for the empty pieces: success must leave standard error empty, and a refused command
  // line must leave standard output empty, so help or version text never mixes with an error.
  if (c.exitCode == 0) {
    EXPECT_EQ(run.Stderr, "");
  } else {
    EXPECT_EQ(run.Stdout, "");
  }
  EXPECT_TRUE(List().empty());
}

// A wrong command line exits with 2, unlike the 1 for files that fail. The file x.dfm does not
// exist, so exit code 2 also shows that the unknown option is refused before any file is tried.
const CommandLineCase CommandLineCases[] = {
    {"help", {"--help"}, 0, "Usage: quill", ""},
    {"help of a command", {"cat", "--help"}, 0, "Usage: quill cat", ""},
    {"version", {"--version"}, 0, "quill 0.1\n", ""},
    {"no command", {}, 2, "", "quill: "},
    {"unknown command", {"bark"}, 2, "", "quill: "},
    {"cat without a file", {"cat"}, 2, "", "quill: FILE is required"},
    {"unknown option", {"cat", "--fast", "x.dfm"}, 2, "", "quill: "},
};
INSTANTIATE_TEST_SUITE_P(Cases, QuillCommandLine, ::testing::ValuesIn(CommandLineCases));

}  // namespace
}  // namespace quillon::test

namespace quillon::test {
namespace {

// The forms of recent versions in the shared corpus, which hold the UTF-8 strings of tag 20:
// quill writes exactly the text the environment saved for them, its line ends aside.
TEST_F(QuillCat, WritesTheSavedTextOfFormsOfRecentVersions) {
  const std::filesystem::path pairs = std::filesystem::path(QUILLON_CORPUS_DIR) / "pairs";
  // The corpus is optional: without its folder the test is reported as skipped, not as failed.
  if (!std::filesystem::is_directory(pairs)) GTEST_SKIP() << "no corpus at " << pairs;
  for (const char* pair : {"012", "014", "015", "016", "017", "018", "019"}) {
    SCOPED_TRACE(pair);
    const ProgramRun run = Quill({"cat", (pairs / (std::string(pair) + ".dfm")).string()});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Stderr, "");
    // Opened as binary so that line ends arrive as they are stored. If the saved text is missing,
    // the expected text stays empty and the comparison fails.
    std::ifstream saved(pairs / (std::string(pair) + ".txt"), std::ios::binary);
    std::string text;
    // getline removes the line feed and the next line a carriage return, then CRLF is put back.
    // Texts saved with either line end thus give the same expectation, and a last line without one
    // gets it too.
    for (std::string line; std::getline(saved, line);) {
      if (line.ends_with('\r')) line.pop_back();
      text += line + "\r\n";
    }
    EXPECT_EQ(run.Stdout, text);
  }
}

}  // namespace
}  // namespace quillon::test
