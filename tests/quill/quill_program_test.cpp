// quill forms and quill cat over programs and libraries, run end to end: programs made by the
// builder, sound and spoiled, and those the MinGW-w64 compilers build here.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/quill/quill_run.h"
#include "tests/support/program_builder.h"

namespace quillon::test {
namespace {

// SmallForm has a resource header before its stream. A program's resource holds the stream alone,
// so the header is cut off up to the TPF0 signature.
const std::string SmallStream = SmallForm.substr(SmallForm.find("TPF0"));
// The smallest useful form, a root object with no properties: 4 bytes of signature, 10 for the
// class name with its length, 9 for the object name and 2 end marks make 25.
const std::string AboutStream =
    Bytes(Form().Signature().Object("TAboutBox", "AboutBox").End().End().Stream());
const std::string AboutText = Lines({"object AboutBox: TAboutBox", "end"});

std::vector<uint8_t> Data(const std::string& bytes) { return {bytes.begin(), bytes.end()}; }

// TMAINFORM in two languages, then a resource whose data runs past its section.
BuiltProgram ProgramWithABrokenForm() {
  BuiltProgram program = Program(PeKind::Pe32)
                             .Rcdata("TMAINFORM", 0x409, Data(SmallStream))
                             .Rcdata("TMAINFORM", 0x407, Data(AboutStream))
                             .Rcdata(12, 0x409, Data(AboutStream))
                             .Build();
  // The size field lies 4 bytes into a resource data entry, after the address. 0x100000 is
  // 1048576, far more than the section holds, and the listing shows that claimed size.
  program.Put32(program.Resources[2].DataEntry + 4, 0x100000);
  return program;
}

using QuillProgram = QuillRun;

// A failure does not stop the run: the broken resource and notes.txt make the exit code 1, yet the
// files between them are listed in full.
TEST_F(QuillProgram, FormsListsEachFormOfProgramsAndFormFiles) {
  Put("app.exe", Bytes(ProgramWithABrokenForm().Bytes));
  // The data is a sound form stream, but under resource type 16 rather than RCDATA, which is 10,
  // so it must not be taken for a form.
  Put("lib.dll", Bytes(Program().Resource(16, 1, 0, Data(SmallStream)).Build().Bytes));
  Put("form.dfm", SmallForm);
  Put("text.dfm", TextFormLf);
  Put("notes.txt", "Just some notes.\n");
  const ProgramRun run =
      Quill({"forms", "app.exe", "lib.dll", "form.dfm", "text.dfm", "notes.txt"});
  EXPECT_EQ(run.ExitCode, 1);
  // The sizes are pinned first because the listing below spells them out as plain text.
  ASSERT_EQ(SmallStream.size(), 66u);
  ASSERT_EQ(AboutStream.size(), 25u);
  // Languages are four hexadecimal digits, and a resource known by number is shown as # and the
  // number. Column widths are worked out for each file, so the long size in app.exe does not widen
  // the line of form.dfm.
  EXPECT_EQ(run.Stdout,
            "app.exe\n"
            "  TMAINFORM  0409       66  Form1: TForm1\n"
            "  TMAINFORM  0407       25  AboutBox: TAboutBox\n"
            "  #12        0409  1048576  failed: Resource data outside its section\n"
            "lib.dll\n"
            "  no form resources\n"
            "form.dfm\n"
            "  TFORM1  -  66  Form1: TForm1\n"
            "text.dfm\n"
            "  in text form\n");
  EXPECT_EQ(run.Stderr,
            "quill: app.exe: #12: Resource data outside its section\n"
            "quill: notes.txt: not a form file or program\n");
}

// The forms of a program come in directory order among the other files' texts, and the one
// that cannot be read is told while the others are written.
TEST_F(QuillProgram, CatWritesEachFormOfAProgramInDirectoryOrder) {
  Put("app.exe", Bytes(ProgramWithABrokenForm().Bytes));
  Put("form.dfm", SmallForm);
  Put("text.dfm", TextFormLf);
  // The shell expands the star in sorted order, app.exe, form.dfm, text.dfm, and the expected
  // output follows it.
  const ProgramRun run = Shell("\"$QUILL\" cat *");
  EXPECT_EQ(run.ExitCode, 1);
  // The first two texts are both from app.exe. The text form passes through unchanged, with its LF
  // line ends and no line end added at the close.
  EXPECT_EQ(run.Stdout, SmallText + AboutText + SmallText + TextFormLf);
  EXPECT_EQ(run.Stderr, "quill: app.exe: #12: Resource data outside its section\n");
}

TEST_F(QuillProgram, ProgramsThatCannotBeReadWriteNothing) {
  BuiltProgram loop = Program().Rcdata("TMAINFORM", 0, Data(SmallStream)).Build();
  // The second field of a directory entry is an offset whose high bit marks a subdirectory. With
  // the rest zero it points to the start of the resource section, the root directory itself, which
  // makes the loop.
  loop.Put32(loop.NameEntries[0] + 4, 0x80000000);
  Put("loop.exe", Bytes(loop.Bytes));
  BuiltProgram cut = Program().Rcdata("TMAINFORM", 0, Data(SmallStream)).Build();
  // A section header takes 40 bytes, so keeping 8 of them ends the file inside the table.
  cut.Bytes.resize(cut.SectionTable + 8);
  Put("cut.exe", Bytes(cut.Bytes));
  Put("empty.dll", Bytes(Program().Build().Bytes));
  // The MZ mark alone does not make a program: with zeros after it there is no PE header to find,
  // and the file is reported like any unknown input.
  Put("dos.exe", "MZ" + std::string(200, '\0'));
  const ProgramRun run = Quill({"cat", "loop.exe", "cut.exe", "empty.dll", "dos.exe"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Stdout, "");
  EXPECT_EQ(run.Stderr,
            "quill: loop.exe: Resource directory loops back on itself\n"
            "quill: cut.exe: Section table beyond the end of the file\n"
            "quill: empty.dll: no form resources\n"
            "quill: dos.exe: not a form file or program\n");
}

// The summary counts inputs, not forms: app.exe is one failure because of #12, although its two
// sound forms are written.
TEST_F(QuillProgram, TextWritesEachFormWhereTheProgramsTextWouldGo) {
  Put("app.exe", Bytes(ProgramWithABrokenForm().Bytes));
  Put("form.dfm", SmallForm);
  const ProgramRun run = Quill({"text", "app.exe", "form.dfm"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Stdout, "");
  EXPECT_EQ(run.Stderr,
            "quill: 1 converted, 0 already text, 1 failed\n"
            "quill: app.exe: #12: Resource data outside its section\n");
  // The two forms share the name TMAINFORM, so their language goes into the file name to keep them
  // apart. Forms from a program get .dfm, while a form file's text gets .txt.
  EXPECT_EQ(List(), (Listing{{"app.exe", Bytes(ProgramWithABrokenForm().Bytes)},
                             {"form.dfm", SmallForm},
                             {"form.txt", SmallText},
                             {"TMAINFORM.0409.dfm", SmallText},
                             {"TMAINFORM.0407.dfm", AboutText}}));
}

TEST_F(QuillProgram, TextUnderADirectoryNamedByRootObjects) {
  const std::string program = Bytes(Program()
                                        .Rcdata("TMAINFORM", 0x409, Data(SmallStream))
                                        .Rcdata("TABOUTBOX", 0x409, Data(AboutStream))
                                        .Build()
                                        .Bytes);
  Put("tree/sub/app.exe", program);
  Put("tree/form.dfm", SmallForm);
  // The extension list names exe so that the walk picks up app.exe. With --by-object the root
  // objects Form1 and AboutBox name the files instead of the resources.
  const ProgramRun run =
      Quill({"text", "-r", "--ext", "dfm,exe", "--by-object", "-o", "out", "tree"});
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  // The part of the path below the named directory is kept, so tree/sub/app.exe writes into
  // out/sub, and tree itself does not appear under out.
  EXPECT_EQ(List(), (Listing{{"tree", "<dir>"},
                             {"tree/sub", "<dir>"},
                             {"tree/sub/app.exe", program},
                             {"tree/form.dfm", SmallForm},
                             {"out", "<dir>"},
                             {"out/sub", "<dir>"},
                             {"out/form.txt", SmallText},
                             {"out/sub/Form1.dfm", SmallText},
                             {"out/sub/AboutBox.dfm", AboutText}}));
}

// A form's text replaces only a text: never a binary form, another input or another output.
TEST_F(QuillProgram, TextOfAFormReplacesNothingButAText) {
  // One language only, so the output is plain TMAINFORM.dfm, the name that the files in the cases
  // below contend for.
  const std::string program =
      Bytes(Program().Rcdata("TMAINFORM", 0, Data(AboutStream)).Build().Bytes);
  const std::string other =
      Bytes(Program().Rcdata("TMAINFORM", 0, Data(SmallStream)).Build().Bytes);
  struct Case {
    const char* What;
    std::vector<std::pair<std::string, std::string>> Files;  // beside app.exe, named last
    std::vector<std::string> Arguments;
    std::string Failure;  // of app.exe; empty when its TMAINFORM.dfm is written
  };
  const Case cases[] = {
      {"an earlier run's text", {{"TMAINFORM.dfm", TextFormLf}}, {}, ""},
      {"a binary form",
       {{"TMAINFORM.dfm", SmallForm}},
       {},
       "TMAINFORM: its text would replace a file not in text form: TMAINFORM.dfm"},
      {"a binary form converted in place in the same run",
       {{"TMAINFORM.dfm", SmallForm}},
       {"-i", "TMAINFORM.dfm"},
       "TMAINFORM: its text would replace that of TMAINFORM.dfm"},
      {"another program's form",
       {{"a.exe", other}},
       {"a.exe"},
       "TMAINFORM: its text would replace that of a.exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Each case starts from an empty directory, or a TMAINFORM.dfm left by the case before would
    // decide this one.
    std::filesystem::remove_all(Dir());
    std::filesystem::create_directories(Dir());
    for (const auto& [name, bytes] : c.Files) Put(name, bytes);
    Put("app.exe", program);
    // One thread and app.exe as the last argument fix the order: the other input has claimed the
    // name before app.exe asks for it.
    std::vector<std::string> arguments = {"text", "-j", "1"};
    arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());
    arguments.push_back("app.exe");
    const ProgramRun run = Quill(arguments);
    EXPECT_EQ(run.ExitCode, c.Failure.empty() ? 0 : 1);
    if (c.Failure.empty()) {
      EXPECT_EQ(Read("TMAINFORM.dfm"), AboutText);
    } else {
      EXPECT_NE(run.Stderr.find("quill: app.exe: " + c.Failure + "\n"), std::string::npos)
          << run.Stderr;
      // What remains depends on the case: the binary form, or the text that the other input wrote
      // there. It must not be the text of app.exe.
      EXPECT_NE(Read("TMAINFORM.dfm"), AboutText);
    }
  }
}

// Programs converted on several threads: each folder gets its forms, and of two programs that
// share a folder and a form name exactly one writes it, whichever comes first.
TEST_F(QuillProgram, ParallelTextOfProgramsClaimsEachNameOnce) {
  const std::string small =
      Bytes(Program().Rcdata("TMAINFORM", 0, Data(SmallStream)).Build().Bytes);
  const std::string about =
      Bytes(Program().Rcdata("TMAINFORM", 0, Data(AboutStream)).Build().Bytes);
  constexpr int Folders = 12;
  // These programs all use the same form name, which is no clash because each writes into its own
  // folder.
  for (int i = 0; i < Folders; ++i) Put("p" + std::to_string(i) + "/app.exe", small);
  Put("shared/a.exe", small);
  Put("shared/b.exe", about);
  // Fourteen programs in all: the 12 in their own folders and one of the shared pair succeed,
  // which gives 13 converted and 1 failed.
  const ProgramRun run = Quill({"text", "-r", "--ext", "exe", "-j", "8", "."});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Stderr.find("quill: " + std::to_string(Folders + 1) +
                            " converted, 0 already text, 1 failed\n"),
            std::string::npos)
      << run.Stderr;
  for (int i = 0; i < Folders; ++i)
    EXPECT_EQ(Read("p" + std::to_string(i) + "/TMAINFORM.dfm"), SmallText);
  const std::string shared = Read("shared/TMAINFORM.dfm");
  // Threads decide which program wins, so either text will do, but it must be one of them whole
  // and not a mixture.
  EXPECT_TRUE(shared == SmallText || shared == AboutText) << shared;
}

// Reads by the path as given, where the fixture's Read looks inside the test directory. A file
// that cannot be opened gives an empty string.
std::string FileText(const std::string& name) {
  std::ifstream file(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// The MinGW-built program holds the examples' streams; its text is theirs, in directory order.
TEST_F(QuillProgram, CatOfACompiledProgramIsTheTextOfItsForms) {
  const std::string program = QUILLON_COMPILED_PROGRAM;
  // The path is fixed when the tests are built, but the program exists only where a cross compiler
  // could make it, so its absence skips the test.
  if (!std::filesystem::exists(program))
    GTEST_SKIP() << "no MinGW-w64 cross compiler (Debian g++-mingw-w64-x86-64): no test program";
  Put("main_form.dfm", FileText(QUILLON_EXAMPLES_DIR "/main_form.dfm"));
  Put("sample.dfm", FileText(QUILLON_EXAMPLES_DIR "/sample.dfm"));
  // Both examples are named twice, in mirrored order, because the program holds four forms in that
  // directory order.
  const ProgramRun forms =
      Quill({"cat", "main_form.dfm", "sample.dfm", "sample.dfm", "main_form.dfm"});
  ASSERT_EQ(forms.ExitCode, 0);
  const ProgramRun run = Quill({"cat", program});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Stderr, "");
  // The expected text is quill's own output for the separate streams, so this compares the way
  // through the program with the way through form files, not the text with a fixed sample.
  EXPECT_EQ(run.Stdout, forms.Stdout);
}

}  // namespace
}  // namespace quillon::test
