// Quillon.exe under wine: what only the Windows build does, or does by other means: its own
// command line splitting, backslash and colon names, read-only and shared files, and
// standard output on a console.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <regex>
#include <sstream>

#include "tests/support/console_messages.h"
#include "tests/support/form_builder.h"
#include "tests/win32/quillon_scratch.h"

namespace quillon::test {
namespace {

const std::vector<uint8_t> SmallForm =
    Form().Signature().Object("TForm1", "Form1").Prop("Left").Int(60).End().End().Resource();
const std::string SmallFormText = Lines({"object Form1: TForm1", "  Left = 60", "end"});

// The exception text; the message is a pattern.
std::regex ExceptionText(const std::string& className, const std::string& message) {
  return std::regex("Exception " + className + " in module Quillon\\.exe at [0-9A-F]{8}\\.\n" +
                    message + "\r\n");
}

TEST(QuillonCommandLine, ConvertsTheNamedFile) {
  struct Case {
    const char* arguments;
    const char* input;
    const char* output;
  };
  const Case cases[] = {
      {"form.dfm", "form.dfm", "form.txt"},
      {"\"my form.dfm\"", "my form.dfm", "my form.txt"},
      {"my\" \"form.dfm", "my form.dfm", "my form.txt"},
      {"\"\" form.dfm", "form.dfm", "form.txt"},
      {"form.dfm \"\"", "form.dfm", "form.txt"},
      {"\t form.dfm  \"other name.txt\"", "form.dfm", "other name.txt"},
      {"old.dir\\form", "old.dir/form", "old.dir/form.txt"},
      {"Z:form", "form", "form.txt"},
      {"old.dir/form", "old.dir/form", "old.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    QuillonScratch scratch;
    std::filesystem::create_directory(scratch.Path("old.dir"));
    scratch.Put(c.input, SmallForm);
    const WineRun run = scratch.Run(c.arguments);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, "");
    EXPECT_EQ(scratch.Get(c.output), SmallFormText);
  }
}

TEST(QuillonCommandLine, ShowsUsageForNoneOrThreeArguments) {
  for (const char* arguments : {"", "\"\"", "  \"\"\"\" ", "form.dfm out.txt third"}) {
    SCOPED_TRACE(arguments);
    QuillonScratch scratch;
    scratch.Put("form.dfm", SmallForm);
    const WineRun run = scratch.Run(arguments);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, Usage);
    EXPECT_FALSE(scratch.Has("out.txt"));
    EXPECT_FALSE(scratch.Has("form.txt"));
  }
}

TEST(QuillonCommandLine, RefusesAnArgumentLongerThan4096Characters) {
  QuillonScratch scratch;
  const std::string name = std::string(4097, 'n');
  const WineRun run = scratch.Run(name + " out.txt");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Output, CannotOpen(name));
  EXPECT_FALSE(scratch.Has("out.txt"));
}

// Code page 1252 has no a-macron: the ANSI line carries its look-alike a, the name of another
// file. Such a name is refused with the message of its role and nothing is touched; a character
// the code page holds (e acute) passes as before.
TEST(QuillonCommandLine, RefusesANameTheCodePageCannotHold) {
  const auto options = InHostLocale(WesternLocale);
  if (!options) GTEST_SKIP() << NoHostLocale;
  QuillonScratch scratch;
  scratch.Put("form.dfm", SmallForm);
  scratch.Put("Forma.dfm", SmallForm);
  scratch.Put("Resulta.txt", {'o', 'l', 'd'});
  const std::string macron = "\xC4\x81";  // U+0101 in the host's UTF-8

  WineRun run = scratch.Run("form.dfm Result" + macron + ".txt", *options);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Output, CannotWrite("Resulta.txt"));
  EXPECT_EQ(scratch.Get("Resulta.txt"), "old");

  for (const std::string output : {" out.txt", ""}) {
    SCOPED_TRACE(output);
    run = scratch.Run("Form" + macron + ".dfm" + output, *options);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, CannotOpen("Forma.dfm"));
    EXPECT_FALSE(scratch.Has("out.txt"));
    EXPECT_FALSE(scratch.Has("Forma.txt"));
  }

  const std::string acute = "R\xC3\xA9sum\xC3\xA9";
  scratch.Put(acute + ".dfm", SmallForm);
  run = scratch.Run(acute + ".dfm", *options);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Output, "");
  EXPECT_EQ(scratch.Get(acute + ".txt"), SmallFormText);
}

TEST(QuillonFiles, ReadOnlyOrHeldInputFailsTheInputProbe) {
  QuillonScratch scratch;
  scratch.Put("held.dfm", SmallForm);
  scratch.Put("readonly.dfm", SmallForm);
  // Wine shows a file without write permission as one with the read-only attribute.
  chmod(scratch.Path("readonly.dfm").c_str(), 0444);

  WineRun run = scratch.Run("readonly.dfm");
  EXPECT_EQ(run.Output, CannotOpen("readonly.dfm"));
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_FALSE(scratch.Has("readonly.txt"));

  run = scratch.Run("held.dfm", {}, {"held.dfm"});
  EXPECT_EQ(run.Output, CannotOpen("held.dfm"));
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_FALSE(scratch.Has("held.txt"));
}

TEST(QuillonFiles, HeldOutputFailsTheOutputProbe) {
  QuillonScratch scratch;
  scratch.Put("form.dfm", SmallForm);
  scratch.Put("out.txt", {'o', 'l', 'd'});
  const WineRun run = scratch.Run("form.dfm out.txt", {}, {"out.txt"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Output, Lines({"", "quilon : Cannot write to out.txt."}));
  EXPECT_EQ(scratch.Get("out.txt"), "old");
}

TEST(QuillonFiles, OtherSpellingsOfTheInputAreTheSameName) {
  QuillonScratch scratch;
  scratch.Put("form.dfm", SmallForm);
  std::filesystem::create_hard_link(scratch.Path("form.dfm"), scratch.Path("link.dfm"));
  const std::string absolute = WindowsPath(scratch.Path("form.dfm"));
  for (const std::string& output :
       std::vector<std::string>{"FORM.DFM", ".\\form.dfm", absolute, "link.dfm"}) {
    SCOPED_TRACE(output);
    const WineRun run = scratch.Run("form.dfm \"" + output + "\"");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, SameName);
    EXPECT_EQ(scratch.Get("form.dfm"), std::string(SmallForm.begin(), SmallForm.end()));
  }
}

// Loading shares reading only and saving shares nothing: a file that another process has open,
// sharing reading and writing, passes both probes and fails there.
TEST(QuillonFiles, LoadingAndSavingShareLessThanTheProbes) {
  QuillonScratch scratch;
  scratch.Put("form.dfm", SmallForm);
  WineRun run = scratch.Run("form.dfm", {}, {"form.dfm", HeldFile::SharedWriter});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(
      std::regex_match(run.Output, ExceptionText("EFOpenError", "Cannot open file form\\.dfm\\.")))
      << run.Output;
  EXPECT_EQ(scratch.Get("form.txt"), "");

  scratch.Put("out.txt", {'o', 'l', 'd'});
  run = scratch.Run("form.dfm out.txt", {}, {"out.txt", HeldFile::SharedWriter});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(std::regex_match(run.Output,
                               ExceptionText("EFCreateError", "Cannot create file out\\.txt\\.")))
      << run.Output;
  EXPECT_EQ(scratch.Get("out.txt"), "");
}

TEST(QuillonFailures, ExceptionTextNamesTheModule) {
  QuillonScratch scratch;
  std::vector<uint8_t> cut = SmallForm;
  cut.resize(cut.size() - 3);
  scratch.Put("cut.dfm", cut);
  const WineRun run = scratch.Run("cut.dfm");
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(std::regex_match(run.Output, ExceptionText("EReadError", "Stream read error\\.")))
      << run.Output;
  EXPECT_EQ(scratch.Get("cut.txt"), "");
}

// The byte counts of the WriteFile calls that one thread of the traced run made, for the
// thread whose calls add up to the whole text: Quillon's. A console's own writes carry
// escape sequences and add up to more.
std::vector<size_t> StandardOutputWrites(const WineRun& run, size_t textSize) {
  std::map<std::string, std::vector<size_t>> byThread;
  const std::regex call(
      "^([0-9a-f]+):Call KERNEL32\\.WriteFile\\([0-9a-f]+,[0-9a-f]+,([0-9a-f]+),");
  std::istringstream lines(run.Errors);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, call)) {
      byThread[match[1]].push_back(std::stoul(match[2], nullptr, 16));
    }
  }
  for (const auto& [thread, writes] : byThread) {
    size_t sum = 0;
    for (size_t count : writes) sum += count;
    if (sum == textSize) return writes;
  }
  return {};
}

TEST(QuillonStandardOutput, FileGetsFullBuffersConsoleGetsEveryLine) {
  QuillonScratch scratch;
  WineOptions traced;
  traced.Environment = {{"WINEDEBUG", "-all,+relay"}};

  traced.Output = OutputKind::File;
  const WineRun toFile = scratch.Run("", traced);
  EXPECT_EQ(toFile.Output, Usage);
  std::vector<size_t> blocks;
  for (size_t left = Usage.size(); left > 0; left -= std::min<size_t>(left, 128)) {
    blocks.push_back(std::min<size_t>(left, 128));
  }
  EXPECT_EQ(StandardOutputWrites(toFile, Usage.size()), blocks);

  traced.Output = OutputKind::Terminal;
  const WineRun toConsole = scratch.Run("", traced);
  EXPECT_EQ(toConsole.Output, Usage);
  std::vector<size_t> lines;
  for (size_t start = 0, end; (end = Usage.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(end + 2 - start);
  }
  EXPECT_EQ(StandardOutputWrites(toConsole, Usage.size()), lines);
}

}  // namespace
}  // namespace quillon::test
