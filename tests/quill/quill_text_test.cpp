// quill text and quill check, run end to end over small trees.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/quill/quill_run.h"

namespace quillon::test {
namespace {

namespace fs = std::filesystem;
using QuillText = QuillRun;

// Has CR LF line ends, as quill writes them, so a text form left alone can be compared byte for
// byte.
const std::string TextForm = "object Form1: TForm1\r\n  Left = 60\r\nend\r\n";

mode_t ModeOf(const fs::path& path) {
  struct stat facts {};
  EXPECT_EQ(::stat(path.c_str(), &facts), 0);
  // The mask drops the file type bits and keeps the permissions with the set-id and sticky bits.
  // If stat fails, facts is still all zero and the result is 0.
  return facts.st_mode & 07777;
}

TEST_F(QuillText, WritesNameDotTxtBesideEachAndLeavesTextForms) {
  Put("form.dfm", SmallForm);
  // Only the extension of the last name is replaced, in whatever case it is written; the full stop
  // in old.dir must not be taken for one.
  Put("sub/old.dir/Other.DFM", SmallForm);
  Put("text.dfm", TextForm);
  const ProgramRun run = Quill({"text", "form.dfm", "text.dfm", "sub/old.dir/Other.DFM"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Stdout, "");
  EXPECT_EQ(run.Stderr, "quill: 2 converted, 1 already text, 0 failed\n");
  // Comparing the whole listing also shows that no text.txt and no other stray file was made.
  EXPECT_EQ(List(), (Listing{{"form.dfm", SmallForm},
                             {"form.txt", SmallText},
                             {"text.dfm", TextForm},
                             {"sub", "<dir>"},
                             {"sub/old.dir", "<dir>"},
                             {"sub/old.dir/Other.DFM", SmallForm},
                             {"sub/old.dir/Other.txt", SmallText}}));
}

TEST_F(QuillText, DescendsWithROnlyIntoTheListedExtensionsAndNoLinks) {
  Put("src/a.dfm", SmallForm);
  Put("src/deep/b.XFM", SmallForm);
  Put("src/c.fmx", TextForm);
  Put("src/notes.md", "not a form");
  Put("src/d.pas", SmallForm);  // binary, but not of a listed extension
  // A link's target is read from the directory the link lies in, so this names src/a.dfm, and the
  // link below names src/deep.
  fs::create_symlink("a.dfm", Dir() / "src/link.dfm");
  fs::create_directory_symlink("deep", Dir() / "src/again");
  // A directory without -r is a failure of that one input, and nothing inside it is touched.
  const ProgramRun plain = Quill({"text", "src"});
  EXPECT_EQ(plain.ExitCode, 1);
  EXPECT_EQ(plain.Stderr,
            "quill: 0 converted, 0 already text, 1 failed\n"
            "quill: src: is a directory (use -r to descend into it)\n");

  const ProgramRun run = Quill({"text", "-r", "src"});
  EXPECT_EQ(run.ExitCode, 0);
  // The converted two are a.dfm and deep/b.XFM, and c.fmx is already text. The links and the files
  // of other extensions are passed over without being counted.
  EXPECT_EQ(run.Stderr, "quill: 2 converted, 1 already text, 0 failed\n");
  const Listing after = List();
  EXPECT_EQ(after.count("src/a.txt"), 1u);
  EXPECT_EQ(after.count("src/deep/b.txt"), 1u);
  EXPECT_EQ(after.count("src/d.txt"), 0u);
  EXPECT_EQ(after.count("src/link.txt"), 0u);
  EXPECT_EQ(after.count("src/again/b.txt"), 0u);

  // The given list replaces the usual one and ignores case: PAS takes d.pas, while a.dfm, which
  // the run before converted, is no longer picked.
  const ProgramRun only = Quill({"text", "-r", "--ext", "PAS", "-o", "out", "src"});
  EXPECT_EQ(only.ExitCode, 0);
  EXPECT_EQ(only.Stderr, "quill: 1 converted, 0 already text, 0 failed\n");
  EXPECT_EQ(Read("out/d.txt"), SmallText);
}

TEST_F(QuillText, FollowsLinksWithCapitalLAndStopsAtALoop) {
  Put("src/deep/b.dfm", SmallForm);
  // The link leads from src/deep back to src, so a walk that followed it blindly would go round
  // through deep/up/deep/up.
  fs::create_directory_symlink("..", Dir() / "src/deep/up");
  fs::create_symlink("deep/b.dfm", Dir() / "src/link.dfm");
  const ProgramRun run = Quill({"text", "-r", "-L", "-o", "out", "src"});
  EXPECT_EQ(run.ExitCode, 0);
  // The two are deep/b.dfm and link.dfm. Both lead to the same file, but each path has an output
  // name of its own, so the file link is converted and not dropped as a repeat.
  EXPECT_EQ(run.Stderr, "quill: 2 converted, 0 already text, 0 failed\n");
  EXPECT_EQ(Read("out/deep/b.txt"), SmallText);
  EXPECT_EQ(Read("out/link.txt"), SmallText);
}

TEST_F(QuillText, InPlaceReplacesBinaryFormsKeepingTheirMode) {
  Put("a.dfm", SmallForm);
  Put("b.dfm", TextForm);
  ::chmod((Dir() / "a.dfm").c_str(), 0604);
  const ProgramRun run = Quill({"text", "-i", "a.dfm", "b.dfm"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Stderr, "quill: 1 converted, 1 already text, 0 failed\n");
  EXPECT_EQ(List(), (Listing{{"a.dfm", SmallText}, {"b.dfm", TextForm}}));
  // 0604 is an unusual mode that a newly made file would not get by default, so finding it shows
  // that the old mode was carried over.
  EXPECT_EQ(ModeOf(Dir() / "a.dfm"), 0604u);
}

TEST_F(QuillText, MirrorsTheNamedTreeUnderOutputDirectory) {
  Put("src/a.dfm", SmallForm);
  Put("src/sub/b.dfm", SmallForm);
  Put("one.dfm", SmallForm);
  // Neither out nor out/texts exists yet, so both must be made. A file named directly lands in the
  // output directory under its own name.
  const ProgramRun run = Quill({"text", "-r", "-o", "out/texts", "src", "one.dfm"});
  EXPECT_EQ(run.ExitCode, 0);
  const Listing after = List();
  EXPECT_EQ(after.at("out/texts/a.txt"), SmallText);
  EXPECT_EQ(after.at("out/texts/sub/b.txt"), SmallText);
  EXPECT_EQ(after.at("out/texts/one.txt"), SmallText);
  EXPECT_EQ(after.at("src/a.dfm"), SmallForm);
  // A new text gets the ordinary mode for new files, 0666 less the umask; a umask of 022 would
  // give 0644.
  EXPECT_EQ(
      ModeOf(Dir() / "out/texts/a.txt"), 0666u & ~[] {
        // The umask can be read only by setting it, so it is set to 0 for a moment and put back at
        // once.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mask;
      }());
}

// A file that fails writes nothing: a text already there keeps its bytes, no temporary file is
// left, and the others are still converted; the summary names each failure in input order.
TEST_F(QuillText, WritesNothingForAFileThatFails) {
  Put("cut.dfm", CutShortForm);
  Put("cut.txt", "old text");
  Put("notes.dfm", "not a form");
  Put("good.dfm", SmallForm);
  Put("x/same.dfm", SmallForm);
  Put("y/same.dfm", SmallForm);
  Put("form.txt", SmallForm);  // a binary form named .txt: its text would replace it
  // Of these six inputs good.dfm and x/same.dfm succeed. Both files named same.dfm would become
  // out/same.txt, and the earlier argument keeps the name.
  const ProgramRun run = Quill({"text", "-o", "out", "missing.dfm", "cut.dfm", "notes.dfm",
                                "good.dfm", "x/same.dfm", "y/same.dfm"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Stderr,
            "quill: 2 converted, 0 already text, 4 failed\n"
            "quill: missing.dfm: no such file or directory\n"
            "quill: cut.dfm: Stream read error\n"
            "quill: notes.dfm: not a form file or program\n"
            "quill: y/same.dfm: its text would replace that of x/same.dfm\n");
  const Listing after = List();
  EXPECT_EQ(after.at("out/good.txt"), SmallText);
  EXPECT_EQ(after.at("out/same.txt"), SmallText);
  EXPECT_EQ(after.count("out/cut.txt"), 0u);
  EXPECT_EQ(after.count("out/notes.txt"), 0u);

  // Without -o the outputs lie beside the inputs, so cut.dfm now aims at the existing cut.txt, and
  // form.txt at itself.
  const ProgramRun same = Quill({"text", "cut.dfm", "form.txt"});
  EXPECT_EQ(same.Stderr,
            "quill: 0 converted, 0 already text, 2 failed\n"
            "quill: cut.dfm: Stream read error\n"
            "quill: form.txt: input and output are the same file\n");
  EXPECT_EQ(Read("cut.txt"), "old text");
  EXPECT_EQ(Read("form.txt"), SmallForm);
  for (const auto& [name, bytes] : List()) EXPECT_EQ(name.find(".quill-"), std::string::npos);
}

TEST_F(QuillText, TellsTwoNamesOfOneFileApart) {
  Put("form.dfm", SmallForm);
  // A hard link gives one file two different names, so comparing paths would miss the clash;
  // writing form.txt would overwrite the input.
  fs::create_hard_link(Dir() / "form.dfm", Dir() / "form.txt");
  const ProgramRun run = Quill({"text", "form.dfm"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Stderr,
            "quill: 0 converted, 0 already text, 1 failed\n"
            "quill: form.dfm: input and output are the same file\n");
  EXPECT_EQ(Read("form.dfm"), SmallForm);
}

// A write that fails part way (here past a file size limit, as on a full disk) leaves the old
// file whole.
TEST_F(QuillText, AFailedWriteLeavesTheOldFile) {
  Put("form.dfm", SmallForm);
  Put("form.txt", "old");
  RunOptions limited;
  // The first line of the text, object Form1: TForm1 with its line end, is already 22 bytes, so
  // the limit of 16 is sure to be passed.
  limited.FileSizeLimit = 16;
  const ProgramRun run = Quill({"text", "form.dfm"}, limited);
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Stderr,
            "quill: 0 converted, 0 already text, 1 failed\n"
            "quill: form.dfm: Stream write error\n");
  EXPECT_EQ(List(), (Listing{{"form.dfm", SmallForm}, {"form.txt", "old"}}));
}

// Many files on many threads: the same files, texts and messages, in the same order, as on one.
TEST_F(QuillText, QuillParallelRunsGiveWhatOneThreadGives) {
  // The remainders 3 and 5 of a division by 7 each turn up ten times in 70 files, which leaves 50
  // to convert.
  std::string expected = "quill: 50 converted, 10 already text, 10 failed\n";
  for (int i = 0; i < 70; ++i) {
    // Counting from 100 keeps every number at three digits, so the order of names is the order of
    // numbers and expected can be built as the files are made.
    const std::string name = std::string(1, 'f').append(std::to_string(100 + i)).append(".dfm");
    if (i % 7 == 3) {
      Put(name, CutShortForm);
      expected.append("quill: ./").append(name).append(": Stream read error\n");
    } else if (i % 7 == 5) {
      Put(name, TextForm);
    } else {
      Put(name, SmallForm);
    }
  }
  const Listing before = List();
  const ProgramRun one = Quill({"text", "-r", "-j", "1", "-o", "one", "."});
  // This run also walks through the directory one, but the .txt files there are not of a listed
  // extension, so the counts stay the same.
  const ProgramRun many = Quill({"text", "-r", "-j", "16", "-o", "many", "."});
  EXPECT_EQ(one.Stderr, expected);
  EXPECT_EQ(many.Stderr, expected);
  Listing ones, manys;
  for (const auto& [name, bytes] : List()) {
    // Taking off the directory's name leaves keys that can be compared between the two runs.
    if (name.starts_with("one/")) ones[name.substr(4)] = bytes;
    if (name.starts_with("many/")) manys[name.substr(5)] = bytes;
  }
  // Without this count two empty listings would pass as equal.
  EXPECT_EQ(ones.size(), 50u);
  EXPECT_EQ(ones, manys);
}

TEST_F(QuillText, CheckListsTheBinaryFormsAndFailsWhenThereIsAny) {
  Put("src/a.dfm", SmallForm);
  Put("src/b.dfm", TextForm);
  Put("src/sub/c.fmx", SmallForm);
  Put("clean/d.dfm", TextForm);
  // Binary forms make the exit code 1 even though no file failed. Their paths alone go to standard
  // output, ready for another program, and the summary goes to standard error.
  const ProgramRun found = Quill({"check", "-r", "src", "clean"});
  EXPECT_EQ(found.ExitCode, 1);
  EXPECT_EQ(found.Stdout, "src/a.dfm\nsrc/sub/c.fmx\n");
  EXPECT_EQ(found.Stderr, "quill: 2 binary, 2 in text form, 0 failed\n");
  const ProgramRun clean = Quill({"check", "-r", "clean"});
  EXPECT_EQ(clean.ExitCode, 0);
  EXPECT_EQ(clean.Stdout, "");
  EXPECT_EQ(clean.Stderr, "quill: 0 binary, 1 in text form, 0 failed\n");
  // Checking must leave the tree as it was, with no text written beside a binary form.
  EXPECT_EQ(List().count("src/a.txt"), 0u);
}

}  // namespace
}  // namespace quillon::test
