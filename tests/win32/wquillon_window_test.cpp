// WQuillon.exe under wine on a virtual X display, driven as a user drives it: the window
// driver starts it on a wine desktop of its own, reads its window and its dialogs through the
// Win32 API, types, presses buttons and keys, and answers the dialogs; the test checks what it
// saw and the files afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>

#include "tests/support/form_builder.h"
#include "tests/win32/quillon_scratch.h"
#include "tests/win32/virtual_display.h"

namespace quillon::test {
namespace {

// The controls, by their class and place in their parent's client area.
constexpr const char* edForm = "Edit@88,24";
constexpr const char* edText = "Edit@88,64";
constexpr const char* btForm = "Button@416,24";
constexpr const char* btText = "Button@416,64";
constexpr const char* btConvert = "Button@304,136";
constexpr const char* btClose = "Button@384,136";

const std::vector<uint8_t> SmallForm =
    Form().Signature().Object("TForm1", "Form1").Prop("Left").Int(60).End().End().Resource();
const std::string SmallFormText = Lines({"object Form1: TForm1", "  Left = 60", "end"});

// A script line: the command and its words.
std::string Do(std::initializer_list<std::string> words) {
  std::string line;
  for (const std::string& word : words) line += (line.empty() ? "" : "\t") + word;
  return line;
}

// The dialogs as the driver describes them.
// The open dialog's title is the system's, in the system's language.
std::string OpenDialogTitled(const std::string& title) {
  return "file [" + title +
         "] owner=main main=disabled name=[] filters=[Delphi Form (*.dfm)|All files (*.*)] "
         "selected=1 readonly=hidden sizable=yes";
}
const std::string OpenDialog = OpenDialogTitled("Open");
const std::string SaveDialog =
    "file [Save As] owner=main main=disabled name=[] filters=[Text files (*.txt)|All files (*.*)] "
    "selected=1 readonly=hidden sizable=yes";

std::string Information(const std::string& text) {
  return "message [Information] owner=main main=disabled icon=information buttons=OK text=[" +
         text + "]";
}

std::string Error(const std::string& text) {
  return "message [Error] owner=main main=disabled icon=error buttons=OK text=[" + text + "]";
}

std::string ExceptionBox(const std::string& text) {
  return "message [Wquillon] owner=application main=disabled icon=error buttons=OK text=[" + text +
         "]";
}

// WQuillon.exe in a fresh directory of its own, on a wine desktop of its own.
class WindowScratch : public QuillonScratch {
 public:
  explicit WindowScratch(WineOptions options = {}) : options_(std::move(options)) {}

  // Runs the script after starting the program; the lines the driver wrote, "started" first.
  std::vector<std::string> Drive(const std::vector<std::string>& script) const {
    static int runs = 0;
    const std::filesystem::path scriptFile = Path("").parent_path().string() + ".script";
    {
      std::ofstream out(scriptFile, std::ios::binary);
      out << Do({"start", WindowsPath(WQuillonExe())}) << "\n";
      for (const std::string& line : script) out << line << "\n";
    }
    const VirtualDisplay display;
    if (display.Name().empty()) return {"error: Xvfb did not start"};
    WineOptions options = options_;
    options.WorkingDirectory = Path("");
    options.Environment.emplace_back("DISPLAY", display.Name());
    const std::string desktop =
        "/desktop=quillon-" + std::to_string(getpid()) + "-" + std::to_string(++runs) + ",1024x768";
    const WineRun run = RunUnderWine(
        "explorer", {desktop, WindowsPath(HelperExe("window_driver")), WindowsPath(scriptFile)},
        options);
    std::filesystem::remove(scriptFile);
    std::vector<std::string> lines;
    std::istringstream split(run.Output);
    for (std::string line; std::getline(split, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

  std::string Windows(const std::string& name) const { return WindowsPath(Path(name)); }

 private:
  WineOptions options_;
};

std::string Hex(const std::string& bytes) {
  std::string hex;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    const char digits[] = "0123456789abcdef";
    hex += digits[byte >> 4];
    hex += digits[byte & 15];
  }
  return hex;
}

TEST(WQuillonWindow, ShowsTheWindowOfItsFormResourceAndKeepsThePlacesOnResize) {
  std::ifstream formFile(QUILLON_MAIN_FORM_FILE, std::ios::binary);
  const std::string form(std::istreambuf_iterator<char>(formFile), {});
  // The program keeps the stream alone: the header of the form file (0xFF, type 10,
  // "TMAINFORM" and its zero, flags, size) is not in the resource.
  const std::string stream = form.substr(19);
  ASSERT_EQ(stream.substr(0, 4), "TPF0");

  const std::vector<std::string> controls = {
      "  Button@8,8 449x113 [Files] groupbox controlparent",
      "  Edit@88,24 321x21 [] tabstop clientedge",
      "  Edit@88,64 321x21 [] tabstop clientedge",
      "  Button@416,24 25x21 [...] pushbutton tabstop",
      "  Button@416,64 25x21 [...] pushbutton tabstop",
      "  Static@8,24 59x13 [Delphi Form:] lettering=[MS Sans Serif] -11",
      "  Static@8,64 68x13 [New Text File:] lettering=[MS Sans Serif] -11",
      "  Button@304,136 75x25 [&Convert] pushbutton tabstop",
      "  Button@384,136 75x25 [C&lose] pushbutton tabstop",
  };
  // Centred on the 1024 by 768 desktop.
  auto window = [](const std::string& size) {
    return "window TMainForm [Convert Delphi Form binaries to Text] at 274,286 size " + size +
           " frame=caption,sysmenu,sizable,minimize,maximize colour=btnface icon=MAINICON screen "
           "1024x768";
  };
  const std::string application = "application TApplication [Wquillon] hidden";
  std::vector<std::string> expected = {"started", "resource TMAINFORM RCDATA " + Hex(stream),
                                       window("476x195"), application};
  expected.insert(expected.end(), controls.begin(), controls.end());
  expected.push_back(
      "tab Edit@88,24 Edit@88,64 Button@416,24 Button@416,64 Button@304,136 Button@384,136");
  expected.push_back("focus Edit@88,24");
  expected.push_back(window("700x400"));
  expected.push_back(application);
  expected.insert(expected.end(), controls.begin(), controls.end());
  expected.push_back("ended");

  WindowScratch scratch;
  EXPECT_EQ(
      scratch.Drive({"resource", "layout", "tab", "focus", Do({"resize", "700", "400"}), "layout"}),
      expected);
}

// Tab goes through the controls; Enter and Escape press nothing; Alt+C presses "&Convert",
// whose open dialog comes up as both fields are empty; Alt+L closes the window and the
// program ends with exit code 0.
TEST(WQuillonWindow, KeysMoveTheFocusAndPressTheButtonsOfTheirLetters) {
  WindowScratch scratch;
  std::vector<std::string> script;
  std::vector<std::string> expected = {"started"};
  for (const char* next : {edText, btForm, btText, btConvert, btClose, edForm}) {
    script.push_back(Do({"keys", "tab"}));
    script.push_back("focus");
    expected.push_back("focus " + std::string(next));
  }
  for (const char* key : {"enter", "escape"}) {
    script.push_back(Do({"keys", key}));
    script.push_back(Do({"quiet", "1000"}));
    script.push_back("focus");
    expected.push_back("quiet");
    expected.push_back("focus Edit@88,24");
  }
  script.insert(script.end(), {Do({"keys", "alt+c"}), "dialog", "cancel", Do({"quiet", "800"}),
                               Do({"keys", "alt+l"}), "exit"});
  expected.insert(expected.end(), {OpenDialog, "quiet", "exit 0"});
  EXPECT_EQ(scratch.Drive(script), expected);
}

TEST(WQuillonWindow, ConvertWithBothFieldsEmptyAsksForTheFormAndConvertsAtOnce) {
  WindowScratch scratch;
  scratch.Put("form.dfm", SmallForm);
  const std::string form = scratch.Windows("form.dfm");
  const std::string text = scratch.Windows("form.txt");
  EXPECT_EQ(
      scratch.Drive({Do({"click", btConvert}), "dialog", Do({"answer", form}), "dialog", "ok",
                     Do({"text", edForm}), Do({"text", edText}), Do({"click", btClose}), "exit"}),
      (std::vector<std::string>{"started", OpenDialog,
                                Information(form + " converted sucessfully."),
                                "text [" + form + "]", "text [" + text + "]", "exit 0"}));
  EXPECT_EQ(scratch.Get("form.txt"), SmallFormText);
}

// The close box ends the program with exit code 0 as "C&lose" does.
TEST(WQuillonWindow, ACancelledDialogEndsTheClickSilently) {
  WindowScratch scratch;
  scratch.Put("form.dfm", SmallForm);
  EXPECT_EQ(scratch.Drive({Do({"click", btConvert}), "dialog", "cancel", Do({"quiet", "1000"}),
                           Do({"text", edForm}), Do({"text", edText}),
                           Do({"set", edForm, "form.dfm"}), Do({"click", btConvert}), "dialog",
                           "cancel", Do({"quiet", "1000"}), Do({"text", edText}), "close", "exit"}),
            (std::vector<std::string>{"started", OpenDialog, "quiet", "text []", "text []",
                                      SaveDialog, "quiet", "text []", "exit 0"}));
  EXPECT_FALSE(scratch.Has("form.txt"));
}

// Each dialog offers the name and the filter it last returned, and neither reads the fields.
TEST(WQuillonWindow, BrowseButtonsFillTheirFieldsAndDialogsOfferTheirLastAnswer) {
  WindowScratch scratch;
  const std::string first = scratch.Windows("first.dfm");
  const std::string chosen = scratch.Windows("chosen.txt");
  const std::string offeredForm =
      "file [Open] owner=main main=disabled name=[first.dfm] filters=[Delphi Form (*.dfm)|All "
      "files (*.*)] selected=2 readonly=hidden sizable=yes";
  const std::string offeredText =
      "file [Save As] owner=main main=disabled name=[chosen.txt] filters=[Text files (*.txt)|All "
      "files (*.*)] selected=1 readonly=hidden sizable=yes";
  EXPECT_EQ(scratch.Drive({Do({"set", edText, "kept.txt"}), Do({"click", btForm}), "dialog",
                           Do({"filter", "2"}), Do({"answer", first}), Do({"text", edForm}),
                           Do({"text", edText}), Do({"set", edForm, "typed.dfm"}),
                           Do({"click", btForm}), "dialog", "cancel", Do({"text", edForm}),
                           Do({"click", btText}), "dialog", Do({"answer", chosen}),
                           Do({"text", edText}), Do({"click", btText}), "dialog", "cancel"}),
            (std::vector<std::string>{"started", OpenDialog, "text [" + first + "]",
                                      "text [kept.txt]", offeredForm, "text [typed.dfm]",
                                      SaveDialog, "text [" + chosen + "]", offeredText, "ended"}));
}

// What each failure shows, in one window: the fields keep their text after each.
TEST(WQuillonWindow, FailuresShowTheErrorDialogOrTheExceptionBox) {
  WindowScratch scratch;
  scratch.Put("text.dfm", std::vector<uint8_t>(SmallFormText.begin(), SmallFormText.end()));
  scratch.Put("empty.dfm", {});
  std::vector<uint8_t> cut = SmallForm;
  cut.resize(cut.size() - 3);
  scratch.Put("cut.dfm", cut);
  scratch.Put("nosig.dfm", Form().Raw("XPF0").Object("TForm1", "Form1").End().End().Resource());
  const struct {
    const char* Name;
    std::string Shown;
  } cases[] = {
      // A field of blanks counts as filled; the message ends in a blank: no full stop.
      {"   ", ExceptionBox("Cannot open file    ")},
      {"missing.dfm", ExceptionBox("Cannot open file missing.dfm.")},
      {"text.dfm", Error("text.dfm conversion failed.\\r\\rInvalid file format or file is already "
                         "in text format.")},
      {"empty.dfm", Error("empty.dfm conversion failed.\\r\\rInvalid file format or file is "
                          "already in text format.")},
      {"cut.dfm", ExceptionBox("Stream read error.")},
      {"nosig.dfm", ExceptionBox("Invalid stream format.")},
  };
  std::vector<std::string> script = {Do({"set", edText, "out.txt"})};
  std::vector<std::string> expected = {"started"};
  for (const auto& c : cases) {
    script.insert(script.end(), {Do({"set", edForm, c.Name}), Do({"click", btConvert}), "dialog",
                                 "ok", Do({"text", edForm}), Do({"text", edText})});
    expected.insert(expected.end(),
                    {c.Shown, "text [" + std::string(c.Name) + "]", "text [out.txt]"});
  }
  expected.push_back("ended");
  EXPECT_EQ(scratch.Drive(script), expected);
  EXPECT_FALSE(scratch.Has("out.txt"));
  EXPECT_EQ(scratch.Get("text.dfm"), SmallFormText);
}

// No same-name test and no probes: one file named twice holds the text afterwards, a read-only
// input converts, and an existing output is replaced without a question.
TEST(WQuillonWindow, ConvertsOneFileNamedTwiceAReadOnlyInputAndOverAnExistingOutput) {
  WindowScratch scratch;
  scratch.Put("same.dfm", SmallForm);
  scratch.Put("readonly.dfm", SmallForm);
  chmod(scratch.Path("readonly.dfm").c_str(), 0444);
  scratch.Put("form.dfm", SmallForm);
  scratch.Put("old.txt", {'o', 'l', 'd'});
  std::vector<std::string> script;
  std::vector<std::string> expected = {"started"};
  for (const auto& [form, text] :
       {std::pair{"same.dfm", "same.dfm"}, std::pair{"readonly.dfm", "readonly.txt"},
        std::pair{"form.dfm", "old.txt"}}) {
    script.insert(script.end(), {Do({"set", edForm, form}), Do({"set", edText, text}),
                                 Do({"click", btConvert}), "dialog", "ok"});
    expected.push_back(Information(std::string(form) + " converted sucessfully."));
  }
  script.push_back(Do({"quiet", "500"}));
  expected.insert(expected.end(), {"quiet", "ended"});
  EXPECT_EQ(scratch.Drive(script), expected);
  EXPECT_EQ(scratch.Get("same.dfm"), SmallFormText);
  EXPECT_EQ(scratch.Get("readonly.txt"), SmallFormText);
  EXPECT_EQ(scratch.Get("old.txt"), SmallFormText);
}

// A name that the ANSI code page cannot hold would become another file's: "g" for "g with
// breve" in code page 1252. The dialogs refuse it as the file that cannot be opened or created,
// the fields and the dialogs keep what they had, and the other file is left alone.
TEST(WQuillonWindow, DialogsRefuseANameOutsideTheCodePage) {
  WindowScratch scratch;
  const std::string breve = "\xc4\x9f";  // U+011F
  scratch.Put(breve + ".dfm", SmallForm);
  scratch.Put("g.dfm", SmallForm);
  const std::string folder = scratch.Windows("");
  EXPECT_EQ(
      scratch.Drive({Do({"click", btForm}), "dialog",
                     Do({"answer", scratch.Windows(breve + ".dfm")}), "dialog", "ok",
                     Do({"text", edForm}), Do({"text", edText}), Do({"click", btText}), "dialog",
                     Do({"answer", scratch.Windows(breve + ".txt")}), "dialog", "ok",
                     Do({"text", edText}), Do({"click", btForm}), "dialog"}),
      (std::vector<std::string>{
          "started", OpenDialog, ExceptionBox("Cannot open file " + folder + "?.dfm."), "text []",
          "text []", SaveDialog, ExceptionBox("Cannot create file " + folder + "?.txt."), "text []",
          OpenDialog, "ended"}));
  EXPECT_FALSE(scratch.Has("g.txt"));
  EXPECT_FALSE(scratch.Has(breve + ".txt"));
}

// Code page 932: a name whose last character ends in the byte of a backslash keeps its
// extension's full stop as the one that counts, and the names reach the files and the messages
// whole.
TEST(WQuillonWindow, DoubleByteNamesUnderCodePage932) {
  const auto japanese = InHostLocale(JapaneseLocale);
  if (!japanese) GTEST_SKIP() << NoHostLocale;
  WindowScratch scratch(*japanese);
  const std::string name = "\xe3\x83\x95\xe3\x82\xa9\xe3\x83\xbc\xe3\x83\xa0";  // katakana fomu
  const std::string form = name + ".\xe8\xa1\xa8";  // the extension is hyo, 0x95 0x5C
  scratch.Put(form, SmallForm);
  EXPECT_EQ(
      scratch.Drive({Do({"click", btConvert}), "dialog", Do({"answer", scratch.Windows(form)}),
                     "dialog", "ok", Do({"text", edText})}),
      (std::vector<std::string>{"started", OpenDialogTitled("\xe9\x96\x8b\xe3\x81\x8f"),  // hiraku
                                Information(scratch.Windows(form) + " converted sucessfully."),
                                "text [" + scratch.Windows(name + ".txt") + "]", "ended"}));
  EXPECT_EQ(scratch.Get(name + ".txt"), SmallFormText);
}

}  // namespace
}  // namespace quillon::test
