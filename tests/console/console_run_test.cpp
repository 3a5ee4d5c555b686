// Runs the real console program in a fresh directory and checks standard output, the exit code
// and every file in the directory afterwards. The program under test and an optional launcher
// (such as wine for the Windows build) come from QUILLON_CONSOLE and QUILLON_CONSOLE_LAUNCHER,
// in the environment or in the CMake cache.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>

#include <bit>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/compiled_locale.h"
#include "tests/support/console_messages.h"
#include "tests/support/control_group.h"
#include "tests/support/exception_text_parts.h"
#include "tests/support/form_builder.h"
#include "tests/support/run_program.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;
using test::CannotOpen;
using test::CannotWrite;
using test::Form;
using test::InvalidFormat;
using test::Lines;
using test::ProgramRun;
using test::RunOptions;
using test::SameName;
using test::StdoutKind;
using test::Usage;

std::string ProgramUnderTest() {
  const char* chosen = std::getenv("QUILLON_CONSOLE");
  return chosen != nullptr && *chosen != '\0' ? chosen : QUILLON_CONSOLE_DEFAULT;
}

std::vector<std::string> Launcher() {
  std::vector<std::string> words;
  const char* chosen = std::getenv("QUILLON_CONSOLE_LAUNCHER");
  std::istringstream line(chosen != nullptr && *chosen != '\0' ? chosen
                                                               : QUILLON_CONSOLE_LAUNCHER_DEFAULT);
  for (std::string word; line >> word;) words.push_back(word);
  return words;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderAddressSanitizer = true;
#else
constexpr bool UnderAddressSanitizer = false;
#endif

// Cases that reach past the program into POSIX itself (links, permissions, descriptors).
#define SKIP_UNLESS_NATIVE() \
  if (!Launcher().empty()) GTEST_SKIP() << "POSIX-only case, skipped under a launcher"

std::string Bytes(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// A form of the kinds every build converts, and its text worked out by hand.
const std::string GoodForm = Bytes(Form()
                                       .Signature()
                                       .Object("TForm1", "Form1")
                                       .Prop("Left")
                                       .Int(60)
                                       .Prop("Tag")
                                       .Int(-70000)
                                       .Prop("Color")
                                       .Ident("clBtnFace")
                                       .Prop("Visible")
                                       .False()
                                       .End()
                                       .Object("TButton", "Button1")
                                       .Prop("Default")
                                       .True()
                                       .End()
                                       .End()
                                       .End()
                                       .Resource());
const std::string GoodText =
    Lines({"object Form1: TForm1", "  Left = 60", "  Tag = -70000", "  Color = clBtnFace",
           "  Visible = False", "  object Button1: TButton", "    Default = True", "  end", "end"});
// Ends after a property name, where a value must follow.
const std::string CutShort =
    Bytes(Form().Signature().Object("TForm1", "Form1").Prop("Left").Int(60).Prop("Top").Resource());
const std::string NoSignature =
    Bytes(Form().Raw("TPF1").Object("TForm1", "Form1").End().End().Resource());
// A signalling NaN has no text form.
const std::string SignallingNaN = Bytes(Form()
                                            .Signature()
                                            .Object("TForm1", "Form1")
                                            .Prop("Scale")
                                            .Single(0x7F800001)
                                            .End()
                                            .End()
                                            .Resource());
const std::string TextForm = "object Form1: TForm1\r\n  Left = 60\r\nend\r\n";

// Every entry of the directory: a file's bytes, "<dir>" or "-> target".
using Listing = std::map<std::string, std::string>;

class ConsoleRun : public ::testing::Test {
 protected:
  const fs::path& Dir() const { return dir_.Path(); }

  void Put(const std::string& name, const std::string& bytes) {
    const fs::path path = Dir() / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  Listing List() const {
    Listing entries;
    for (const auto& entry : fs::recursive_directory_iterator(Dir())) {
      const std::string name = fs::relative(entry.path(), Dir()).string();
      if (entry.is_symlink()) {
        entries[name] = "-> " + fs::read_symlink(entry.path()).string();
      } else if (entry.is_directory()) {
        entries[name] = "<dir>";
      } else {
        std::ifstream file(entry.path(), std::ios::binary);
        entries[name].assign(std::istreambuf_iterator<char>(file), {});
      }
    }
    return entries;
  }

  ProgramRun Run(const std::vector<std::string>& arguments, const RunOptions& options = {}) {
    std::vector<std::string> command = Launcher();
    command.push_back(ProgramUnderTest());
    command.insert(command.end(), arguments.begin(), arguments.end());
    return test::RunProgram(command, Dir(), options);
  }

 private:
  test::TemporaryDirectory dir_;
};

// Checks the exception text: its class, this program's file name, an address, the message.
void ExpectExceptionText(const std::string& text, const std::string& className,
                         const std::string& message) {
  const auto parts = test::SplitExceptionText(text);
  ASSERT_TRUE(parts) << text;
  EXPECT_EQ(parts->ClassName, className);
  EXPECT_EQ(parts->Module, fs::path(ProgramUnderTest()).filename().string());
  EXPECT_EQ(parts->Message, message);
  // Raised by our own code, so the address lies inside the program file.
  const auto offset = std::stoul(parts->Address, nullptr, 16);
  EXPECT_NE(offset, 0u);
  EXPECT_LT(offset, fs::file_size(ProgramUnderTest()));
}

struct Case {
  const char* title;
  Listing before;
  std::vector<std::string> arguments;
  std::string stdoutText;
  Listing after;  // the whole directory once the program has ended
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.title; }

// Every path the program handles itself ends with exit code 0.
const Case HandledCases[] = {
    {"no argument", {{"form.dfm", GoodForm}}, {}, Usage, {{"form.dfm", GoodForm}}},
    {"three arguments",
     {{"form.dfm", GoodForm}},
     {"form.dfm", "out.txt", "x"},
     Usage,
     {{"form.dfm", GoodForm}}},
    {"a pair of quotes is no argument", {}, {""}, Usage, {}},
    {"derived name equals the input",
     {{"form.txt", TextForm}},
     {"form.txt"},
     SameName,
     {{"form.txt", TextForm}}},
    {"two equal names",
     {{"form.dfm", GoodForm}},
     {"form.dfm", "form.dfm"},
     SameName,
     {{"form.dfm", GoodForm}}},
    {"two spellings of one file",
     {{"form.dfm", GoodForm}},
     {"./form.dfm", "form.dfm"},
     SameName,
     {{"form.dfm", GoodForm}}},
    {"two spellings through a directory",
     {{"sub/form.dfm", GoodForm}},
     {"sub/form.dfm", "sub/../sub/form.dfm"},
     SameName,
     {{"sub", "<dir>"}, {"sub/form.dfm", GoodForm}}},
    {"derived name",
     {{"form.dfm", GoodForm}},
     {"form.dfm"},
     "",
     {{"form.dfm", GoodForm}, {"form.txt", GoodText}}},
    {"derived name without extension",
     {{"form", GoodForm}},
     {"form"},
     "",
     {{"form", GoodForm}, {"form.txt", GoodText}}},
    {"derived name with a blank",
     {{"my form.dfm", GoodForm}},
     {"my form.dfm"},
     "",
     {{"my form.dfm", GoodForm}, {"my form.txt", GoodText}}},
    {"named output",
     {{"form.dfm", GoodForm}},
     {"form.dfm", "out.text"},
     "",
     {{"form.dfm", GoodForm}, {"out.text", GoodText}}},
    // An empty argument is skipped and not counted, as a pair of quotes on a Windows line.
    {"an empty argument between the names",
     {{"form.dfm", GoodForm}},
     {"form.dfm", "", "out.txt"},
     "",
     {{"form.dfm", GoodForm}, {"out.txt", GoodText}}},
    {"an empty argument first",
     {{"form.dfm", GoodForm}},
     {"", "form.dfm"},
     "",
     {{"form.dfm", GoodForm}, {"form.txt", GoodText}}},
    {"three names and an empty argument",
     {{"form.dfm", GoodForm}},
     {"form.dfm", "", "x", "y"},
     Usage,
     {{"form.dfm", GoodForm}}},
    {"existing output replaced",
     {{"form.dfm", GoodForm}, {"form.txt", std::string(5000, 'x')}},
     {"form.dfm"},
     "",
     {{"form.dfm", GoodForm}, {"form.txt", GoodText}}},
    {"input missing", {}, {"form.dfm"}, CannotOpen("form.dfm"), {}},
    {"input is a directory",
     {{"dir.dfm/keep", ""}},
     {"dir.dfm", "out.txt"},
     CannotOpen("dir.dfm"),
     {{"dir.dfm", "<dir>"}, {"dir.dfm/keep", ""}}},
    {"over-long input name", {}, {std::string(4097, 'a')}, CannotOpen(std::string(4097, 'a')), {}},
    {"output in a missing directory",
     {{"form.dfm", GoodForm}},
     {"form.dfm", "missing/out.txt"},
     CannotWrite("missing/out.txt"),
     {{"form.dfm", GoodForm}}},
    {"output is a directory",
     {{"form.dfm", GoodForm}, {"out/keep", ""}},
     {"form.dfm", "out"},
     CannotWrite("out"),
     {{"form.dfm", GoodForm}, {"out", "<dir>"}, {"out/keep", ""}}},
    {"over-long output name",
     {{"form.dfm", GoodForm}},
     {"form.dfm", std::string(5000, 'b')},
     CannotWrite(std::string(5000, 'b')),
     {{"form.dfm", GoodForm}}},
    // The output probe has emptied the output before the input turns out to be no binary form.
    {"text-form input",
     {{"form.dfm", TextForm}, {"form.txt", "old"}},
     {"form.dfm"},
     InvalidFormat,
     {{"form.dfm", TextForm}, {"form.txt", ""}}},
    {"empty input",
     {{"form.dfm", ""}},
     {"form.dfm"},
     InvalidFormat,
     {{"form.dfm", ""}, {"form.txt", ""}}},
};

class HandledRun : public ConsoleRun, public ::testing::WithParamInterface<Case> {};

TEST_P(HandledRun, WritesItsMessageAndEndsWithZero) {
  const Case& c = GetParam();
  for (const auto& [name, bytes] : c.before) Put(name, bytes);
  const ProgramRun run = Run(c.arguments);
  EXPECT_EQ(run.Stdout, c.stdoutText);
  EXPECT_EQ(run.Stderr, "");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(List(), c.after);
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char* c = info.param.title; *c != '\0'; ++c)
    name.push_back(std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Table, HandledRun, ::testing::ValuesIn(HandledCases), CaseName);

TEST_F(ConsoleRun, AnAbsoluteAndARelativeNameOfOneFileAreTheSameName) {
  Put("form.dfm", GoodForm);
  const ProgramRun run = Run({(Dir() / "form.dfm").string(), "form.dfm"});
  EXPECT_EQ(run.Stdout, SameName);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(List(), (Listing{{"form.dfm", GoodForm}}));
}

TEST_F(ConsoleRun, LinksToTheInputAreTheSameName) {
  SKIP_UNLESS_NATIVE();
  Put("form.dfm", GoodForm);
  fs::create_symlink("form.dfm", Dir() / "link.txt");
  fs::create_hard_link(Dir() / "form.dfm", Dir() / "hard.txt");
  // form.txt, the derived name, is itself a link to the input.
  fs::create_symlink("form.dfm", Dir() / "form.txt");
  const Listing before = List();
  for (const char* output : {"link.txt", "hard.txt"}) {
    SCOPED_TRACE(output);
    const ProgramRun run = Run({"form.dfm", output});
    EXPECT_EQ(run.Stdout, SameName);
    EXPECT_EQ(run.ExitCode, 0);
  }
  EXPECT_EQ(Run({"form.dfm"}).Stdout, SameName);
  EXPECT_EQ(List(), before);
}

// The Windows build keeps the rule that a forward slash separates nothing; on POSIX it is the
// directory separator and ends the scan.
TEST_F(ConsoleRun, TheDerivedNameTakesTheBuildsSeparators) {
  Put("old.dir/form", GoodForm);
  const ProgramRun run = Run({"old.dir/form"});
  EXPECT_EQ(run.Stdout, "");
  EXPECT_EQ(run.ExitCode, 0);
  const std::string derived = Launcher().empty() ? "old.dir/form.txt" : "old.txt";
  EXPECT_EQ(List(),
            (Listing{{"old.dir", "<dir>"}, {"old.dir/form", GoodForm}, {derived, GoodText}}));
}

// Mounts an overlay of an empty lower layer and the upper layer given, for as long as it lives.
class OverlayMount {
 public:
  OverlayMount(const fs::path& base, const fs::path& upper) : merged_(base / "merged") {
    for (const char* name : {"lower", "work", "merged"}) fs::create_directories(base / name);
    const std::string options = "lowerdir=" + (base / "lower").string() +
                                ",upperdir=" + upper.string() +
                                ",workdir=" + (base / "work").string();
    mounted_ = ::mount("overlay", merged_.c_str(), "overlay", 0, options.c_str()) == 0;
  }
  ~OverlayMount() {
    if (mounted_) ::umount2(merged_.c_str(), MNT_DETACH);
  }
  OverlayMount(const OverlayMount&) = delete;
  OverlayMount& operator=(const OverlayMount&) = delete;
  bool Mounted() const { return mounted_; }

 private:
  fs::path merged_;
  bool mounted_ = false;
};

// The overlay shows the upper layer's file with the same inode number on a device of its own.
TEST_F(ConsoleRun, TheSameFileThroughAnOverlayMountIsTheSameName) {
  SKIP_UNLESS_NATIVE();
  Put("upper/form.dfm", GoodForm);
  const OverlayMount overlay(Dir(), Dir() / "upper");
  if (!overlay.Mounted())
    GTEST_SKIP() << "no overlay mount here (it needs root and the overlay file system)";
  for (const auto& names : {std::vector<std::string>{"upper/form.dfm", "merged/form.dfm"},
                            std::vector<std::string>{"merged/form.dfm", "upper/form.dfm"}}) {
    const ProgramRun run = Run(names);
    EXPECT_EQ(run.Stdout, SameName);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(List()["upper/form.dfm"], GoodForm);
  }
}

TEST_F(ConsoleRun, AFileThatCannotBeOpenedForWritingFailsTheInputProbe) {
  SKIP_UNLESS_NATIVE();
  Put("form.dfm", GoodForm);
  fs::permissions(Dir() / "form.dfm",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  RunOptions options;
  if (::geteuid() == 0) {
    // Root may write any file: run as an ordinary user, for whom the mode holds.
    fs::permissions(Dir(), fs::perms::all & ~(fs::perms::group_write | fs::perms::others_write));
    options.As = test::Identity{65534, 65534};
  }
  const ProgramRun run = Run({"form.dfm"}, options);
  if (run.ExitCode == 127 && run.Stdout.empty())
    GTEST_SKIP() << "the program cannot be started as user 65534";
  EXPECT_EQ(run.Stdout, CannotOpen("form.dfm"));
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(List(), (Listing{{"form.dfm", GoodForm}}));
}

// Root may write any file, yet a file whose mode grants writing to nobody is read-only for
// every user.
TEST_F(ConsoleRun, AFileThatGrantsNobodyWritingFailsTheInputProbeForEveryUser) {
  SKIP_UNLESS_NATIVE();
  Put("form.dfm", GoodForm);
  fs::permissions(Dir() / "form.dfm",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const ProgramRun run = Run({"form.dfm"});
  EXPECT_EQ(run.Stdout, CannotOpen("form.dfm"));
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(List(), (Listing{{"form.dfm", GoodForm}}));
}

// A form whose caption is a string of the given length, and its text.
std::pair<std::string, std::string> CaptionFormOfLength(size_t length, char letter) {
  const std::string caption(length, letter);
  const std::string form = Bytes(Form()
                                     .Signature()
                                     .Object("TForm1", "Form1")
                                     .Prop("Caption")
                                     .LString(caption)
                                     .End()
                                     .End()
                                     .Resource());
  std::string text = Lines({"object Form1: TForm1", "  Caption = "});
  for (size_t at = 0; at < length; at += 64) {
    text += Lines({"    '" + caption.substr(at, 64) + "'" + (at + 64 < length ? " +" : "")});
  }
  return {form, text + Lines({"end"})};
}

// What a run that is saving holds on its output: the probe of another run neither empties the
// file nor saves over it.
TEST_F(ConsoleRun, AnOutputThatAnotherRunIsSavingIsLeftAlone) {
  SKIP_UNLESS_NATIVE();
  Put("form.dfm", GoodForm);
  Put("out.txt", "another run's text");
  const int saving = ::open((Dir() / "out.txt").c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(saving, LOCK_EX | LOCK_NB), 0);
  const ProgramRun run = Run({"form.dfm", "out.txt"});
  ::close(saving);
  EXPECT_EQ(run.Stdout, CannotWrite("out.txt"));
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(List(), (Listing{{"form.dfm", GoodForm}, {"out.txt", "another run's text"}}));
}

// Runs converting different forms into one name at once: each round ends with one whole text in
// the file, and every run either succeeded or reported its failure.
TEST_F(ConsoleRun, RunsSavingOneNameAtOnceLeaveOneWholeText) {
  SKIP_UNLESS_NATIVE();
  constexpr int Runs = 6;
  // Fewer under the sanitizers, where each run takes many times longer.
  constexpr int Rounds = UnderAddressSanitizer ? 10 : 60;
  std::vector<std::string> texts;
  for (int i = 0; i < Runs; ++i) {
    auto [form, text] = CaptionFormOfLength(size_t{16384} << i, static_cast<char>('a' + i));
    Put("form" + std::to_string(i) + ".dfm", form);
    texts.push_back(text);
  }
  const std::string createFailure = "Cannot create file out.txt.";
  std::minstd_rand random(17);
  int failures = 0;
  for (int round = 0; round < Rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<ProgramRun> runs(Runs);
    std::vector<std::thread> threads;
    for (int i = 0; i < Runs; ++i) {
      // Started at random moments, so that one run's probe or saving meets another's saving.
      const auto delay = std::chrono::microseconds(random() % 4000);
      threads.emplace_back([&, i, delay] {
        std::this_thread::sleep_for(delay);
        runs[static_cast<size_t>(i)] = Run({"form" + std::to_string(i) + ".dfm", "out.txt"});
      });
    }
    for (auto& thread : threads) thread.join();
    const std::string out = List()["out.txt"];
    const auto whole = std::find(texts.begin(), texts.end(), out);
    EXPECT_NE(whole, texts.end()) << "a text of " << out.size() << " bytes";
    for (const ProgramRun& run : runs) {
      if (run.ExitCode == 0 && run.Stdout.empty()) continue;
      ++failures;
      if (run.ExitCode == 0) {
        EXPECT_EQ(run.Stdout, CannotWrite("out.txt"));
      } else {
        ExpectExceptionText(run.Stdout, "EFCreateError", createFailure);
        EXPECT_EQ(run.ExitCode, 1);
      }
    }
    // The run whose text stands in the file succeeded.
    if (whole != texts.end()) {
      const ProgramRun& owner = runs[static_cast<size_t>(whole - texts.begin())];
      EXPECT_EQ(owner.ExitCode, 0);
      EXPECT_EQ(owner.Stdout, "");
    }
  }
  std::cout << failures << " runs of " << Rounds * Runs << " reported a file in use\n";
}

TEST_F(ConsoleRun, AStreamThatCannotBeConvertedEndsWithTheExceptionTextAndOne) {
  const struct {
    const char* title;
    std::string input;
    const char* className;
    const char* message;
  } cases[] = {
      {"cut short", CutShort, "EReadError", "Stream read error."},
      {"no signature behind the header", NoSignature, "EReadError", "Invalid stream format."},
      {"a number without text", SignallingNaN, "EInvalidOp", "Invalid floating point operation."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    Put("form.dfm", c.input);
    Put("form.txt", "old text");
    const ProgramRun run = Run({"form.dfm"});
    ExpectExceptionText(run.Stdout, c.className, c.message);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(List(), (Listing{{"form.dfm", c.input}, {"form.txt", ""}}));
  }
}

TEST_F(ConsoleRun, AnOutputThatCannotBeWrittenInFullIsAStreamWriteError) {
  SKIP_UNLESS_NATIVE();
  Put("form.dfm", GoodForm);
  RunOptions options;
  options.FileSizeLimit = 16;
  const ProgramRun run = Run({"form.dfm"}, options);
  // The program starts with SIGXFSZ at its default action, which would end it without a word.
  EXPECT_EQ(run.Signal, 0);
  ExpectExceptionText(run.Stdout, "EWriteError", "Stream write error.");
  EXPECT_EQ(run.ExitCode, 1);
}

// The system would end the process when its pages cannot be backed; the program stops short
// of that and fails as a stream that cannot grow. An input without end (/dev/zero) fills the
// input stream, a small form of deep nesting the output stream.
TEST_F(ConsoleRun, AControlGroupsMemoryLimitEndsTheRunWithTheStreamsError) {
  SKIP_UNLESS_NATIVE();
  if (UnderAddressSanitizer) GTEST_SKIP() << "the sanitizers' own memory does not fit the limit";
  std::string whyNot;
  const auto group = test::MemoryControlGroup::Create(int64_t{128} << 20, whyNot);
  if (!group) GTEST_SKIP() << whyNot;
  Put("deep.dfm", Bytes(test::DeepestText(400000).Resource()));
  RunOptions options;
  options.ControlGroup = group->ProcsFile();
  for (const std::string input : {"/dev/zero", "deep.dfm"}) {
    SCOPED_TRACE(input);
    const ProgramRun run = Run({input, "out.txt"}, options);
    EXPECT_EQ(run.Signal, 0);
    ExpectExceptionText(run.Stdout, "EStreamError", "Out of memory while expanding memory stream.");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(List()["out.txt"], "");
  }
}

TEST_F(ConsoleRun, AnAddressSpaceOrDataLimitEndsTheRunWithTheStreamsError) {
  SKIP_UNLESS_NATIVE();
  if (UnderAddressSanitizer) GTEST_SKIP() << "the sanitizers reserve more than the limit";
  Put("deep.dfm", Bytes(test::DeepestText(400000).Resource()));
  for (const bool data : {false, true}) {
    RunOptions options;
    (data ? options.DataLimit : options.AddressSpaceLimit) = rlim_t{128} << 20;
    for (const std::string input : {"/dev/zero", "deep.dfm"}) {
      SCOPED_TRACE(input + (data ? " under a data limit" : " under an address-space limit"));
      const ProgramRun run = Run({input, "out.txt"}, options);
      EXPECT_EQ(run.Signal, 0);
      ExpectExceptionText(run.Stdout, "EStreamError",
                          "Out of memory while expanding memory stream.");
      EXPECT_EQ(run.ExitCode, 1);
    }
  }
}

TEST_F(ConsoleRun, StandardOutputThatTakesNothingFailsWithTheTextOnStandardError) {
  SKIP_UNLESS_NATIVE();
  const struct {
    StdoutKind kind;
    const char* title;
  } outputs[] = {{StdoutKind::ClosedPipe, "closed pipe"},
                 {StdoutKind::Full, "full device"},
                 {StdoutKind::Closed, "no descriptor"}};
  for (const auto& [kind, title] : outputs) {
    SCOPED_TRACE(title);
    RunOptions options;
    options.Stdout = kind;
    const ProgramRun usage = Run({}, options);
    EXPECT_EQ(usage.Signal, 0);
    EXPECT_EQ(usage.ExitCode, 1);
    ExpectExceptionText(usage.Stderr, "EInOutError", "Cannot write to standard output.");

    // The exception that ended the run is the one told.
    Put("form.dfm", CutShort);
    const ProgramRun failed = Run({"form.dfm"}, options);
    EXPECT_EQ(failed.ExitCode, 1);
    ExpectExceptionText(failed.Stderr, "EReadError", "Stream read error.");

    // A run that succeeds writes nothing, so nothing can fail.
    Put("form.dfm", GoodForm);
    const ProgramRun converted = Run({"form.dfm"}, options);
    EXPECT_EQ(converted.ExitCode, 0);
    EXPECT_EQ(converted.Stderr, "");
    EXPECT_EQ(List(), (Listing{{"form.dfm", GoodForm}, {"form.txt", GoodText}}));
  }
}

// Shift_JIS: 0x95 leads a two-byte character, 'A' (outside the lead bytes) ends it, and so may a
// backslash. The same bytes under the C locale are single characters.
class LocaleRun : public ConsoleRun {
 protected:
  void SetUp() override {
    SKIP_UNLESS_NATIVE();
    const auto locales = test::CompiledLocale("ja_JP.SJIS", "ja_JP", "SHIFT_JIS");
    if (!locales)
      GTEST_SKIP() << "localedef or the ja_JP locale source is missing (Debian package locales)";
    shiftJis_.Environment = {"LOCPATH=" + locales->string(), "LC_ALL=ja_JP.SJIS"};
    single_.Environment = {"LC_ALL=C"};
  }

  // The text of a form whose root holds one Caption.
  static std::string CaptionForm(const Form& caption) {
    Form form;
    form.Signature().Object("TForm1", "Form1").Prop("Caption");
    form.Raw(Bytes(caption.Stream()));
    return Bytes(form.End().End().Resource());
  }

  RunOptions shiftJis_;
  RunOptions single_;
};

// The user's decimal mark is not the text form's: numbers keep their full stop.
TEST_F(LocaleRun, NumbersKeepTheirFullStopUnderACommaLocale) {
  const auto locales = test::CompiledLocale("de_DE.UTF-8", "de_DE", "UTF-8");
  if (!locales) GTEST_SKIP() << "the de_DE locale source is missing (Debian package locales)";
  RunOptions german;
  german.Environment = {"LOCPATH=" + locales->string(), "LC_ALL=de_DE.UTF-8"};
  Put("form.dfm", CaptionForm(Form().Single(std::bit_cast<uint32_t>(-2.25f))));
  EXPECT_EQ(Run({"form.dfm"}, german).ExitCode, 0);
  EXPECT_EQ(List()["form.txt"], Lines({"object Form1: TForm1", "  Caption = -2.25s", "end"}));
}

TEST_F(LocaleRun, TheDerivedNameKeepsABackslashThatEndsADoubleByteCharacter) {
  const std::string input = "a.b\x95\x5C";
  Put(input, GoodForm);
  EXPECT_EQ(Run({input}, shiftJis_).Stdout, "");
  EXPECT_EQ(Run({input}, single_).Stdout, "");
  EXPECT_EQ(List(), (Listing{{input, GoodForm}, {"a.txt", GoodText}, {input + ".txt", GoodText}}));
}

TEST_F(LocaleRun, AByteStringIsNotCutBetweenLeadAndTrailByte) {
  const std::string a63(63, 'a');
  Put("form.dfm", CaptionForm(Form().String(a63 + "\x95"
                                                  "Ab")));
  EXPECT_EQ(Run({"form.dfm"}, shiftJis_).ExitCode, 0);
  EXPECT_EQ(List()["form.txt"],
            Lines({"object Form1: TForm1", "  Caption = ", "    '" + a63 + "' +",
                   "    '\x95"
                   "Ab'",
                   "end"}));
  EXPECT_EQ(Run({"form.dfm"}, single_).ExitCode, 0);
  EXPECT_EQ(List()["form.txt"], Lines({"object Form1: TForm1", "  Caption = ",
                                       "    '" + a63 + "\x95' +", "    'Ab'", "end"}));
}

// The cut in a wide string asks the string converted into the code page: there U+672C and
// U+65E5 take two bytes each, so position 65 holds the second byte of U+65E5.
TEST_F(LocaleRun, AWideStringIsCutByItsTextInTheCodePage) {
  const std::string a61(61, 'a');
  const std::u16string text = u"\u672C" + std::u16string(61, u'a') + u"\u65E5" + u"bc";
  Put("form.dfm", CaptionForm(Form().WString(text)));
  EXPECT_EQ(Run({"form.dfm"}, shiftJis_).ExitCode, 0);
  EXPECT_EQ(List()["form.txt"], Lines({"object Form1: TForm1", "  Caption = ",
                                       "    #26412'" + a61 + "'#26085'' +", "    'bc'", "end"}));
  EXPECT_EQ(Run({"form.dfm"}, single_).ExitCode, 0);
  EXPECT_EQ(List()["form.txt"], Lines({"object Form1: TForm1", "  Caption = ",
                                       "    #26412'" + a61 + "'#26085'b' +", "    'c'", "end"}));
}

// Wide strings are cut by their text in code page 932's own table, with one default character
// for each unit the code page lacks, as on Windows; in both cases below position 65 of that text
// holds the trail byte of U+65E5 and the cut moves back.
TEST_F(LocaleRun, AWideStringIsCutByTheWindowsCodePagesTable) {
  const std::string a61(61, 'a');
  const std::string a59(59, 'a');
  const struct {
    const char* title;
    std::u16string text;
    std::string firstLine;
    const char* secondLine;
  } cases[] = {
      // Circled one is a row that glibc's SHIFT_JIS lacks: two bytes in code page 932.
      {"circled one", u"\u2460" + std::u16string(61, u'a') + u"\u65E5" + u"bc",
       "    #9312'" + a61 + "'#26085'' +", "    'bc'"},
      {"a pair of surrogates, two default characters",
       u"\U0001F600\u672C" + std::u16string(59, u'a') + u"\u65E5" + u"bcd",
       "    #55357#56832#26412'" + a59 + "'#26085'' +", "    'bcd'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    Put("form.dfm", CaptionForm(Form().WString(c.text)));
    EXPECT_EQ(Run({"form.dfm"}, shiftJis_).ExitCode, 0);
    EXPECT_EQ(List()["form.txt"],
              Lines({"object Form1: TForm1", "  Caption = ", c.firstLine, c.secondLine, "end"}));
  }
}

}  // namespace
}  // namespace quillon
