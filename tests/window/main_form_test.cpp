// The handlers of the main window, driven through a fake toolkit against real files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/form_builder.h"
#include "tests/window/fake_toolkit.h"
#include "tests/window/temp_directory.h"
#include "window/main.h"

namespace quillon {
namespace {

using test::FakeFileDialog;
using test::FakeToolkit;
using test::Form;
using test::Lines;
using test::ShownDialog;

// Clicks the buttons of the main form and then compares the edit fields, the dialogs shown and the
// files on disk. A test first writes its files and fills the fields or queues dialog answers,
// because a click runs its handler to the end before it returns. The helpers ahead of the fixture
// give a small binary form, its expected text and the expected boxes, so that a test only names
// the box it awaits.
std::vector<uint8_t> BinaryForm() {
  return Form().Signature().Object("TForm1", "Form1").Prop("Left").Int(60).End().End().Resource();
}
// The stored Left = 60 becomes the one indented line, and the object's two end marks together
// become a single "end".
const std::string BinaryFormText = Lines({"object Form1: TForm1", "  Left = 60", "end"});

ShownDialog Information(const std::string& name) {
  return {"Information", "Information", name + " converted sucessfully."};
}
// The two carriage returns are recorded here as the handler sends them; the Qt window shows them
// as line breaks.
ShownDialog ConversionFailed(const std::string& name) {
  return {"Error", "Error",
          name + " conversion failed.\r\rInvalid file format or file is already in text format."};
}
// The title comes from the fixture's program name "WQuillon", lowered after its first letter. The
// text has to include the full stop wherever the application adds one.
ShownDialog ExceptionBox(const std::string& text) { return {"Exception", "Wquillon", text}; }

// GoogleTest makes a new fixture for each test, so the fields, the answer queues and the list of
// shown dialogs start out empty.
class MainFormTest : public ::testing::Test {
 protected:
  // The form knows its dialogs by their base class; the cast reaches the answer queue and the run
  // count of the fake. It throws std::bad_cast if the component is of another class.
  FakeFileDialog<TOpenDialog>& Open() {
    return dynamic_cast<FakeFileDialog<TOpenDialog>&>(*form.OpenDialog);
  }
  FakeFileDialog<TSaveDialog>& Save() {
    return dynamic_cast<FakeFileDialog<TSaveDialog>&>(*form.SaveDialog);
  }
  test::FakeWindow& Window() { return dynamic_cast<test::FakeWindow&>(form.Window()); }
  void SetFields(const std::string& formName, const std::string& textName) {
    form.edForm->SetText(formName);
    form.edText->SetText(textName);
  }

  // The order of these members matters: the form is built from the application and the application
  // from the toolkit, and they are destroyed in reverse.
  FakeToolkit toolkit;
  TApplication application{toolkit, "WQuillon"};
  TMainForm form{application};
  test::TempDirectory files;

  void SetUp() override { form.Show(); }
};

TEST_F(MainFormTest, ConvertWithBothFieldsEmptyAsksForTheFormOnlyAndConvertsAtOnce) {
  files.Write("form.dfm", BinaryForm());
  Open().Answers.push_back(files.Path("form.dfm"));
  form.btConvert->Click();
  EXPECT_EQ(form.edForm->Text(), files.Path("form.dfm"));
  // The chosen name also fills the empty text field, with .dfm changed to .txt, so the save dialog
  // has nothing left to ask.
  EXPECT_EQ(form.edText->Text(), files.Path("form.txt"));
  EXPECT_EQ(Save().Runs, 0);
  EXPECT_EQ(toolkit.Shown, std::vector<ShownDialog>{Information(files.Path("form.dfm"))});
  EXPECT_EQ(files.Read("form.txt"), BinaryFormText);
}

TEST_F(MainFormTest, CancelledDialogEndsTheClickSilently) {
  form.btConvert->Click();  // the open dialog, cancelled
  EXPECT_EQ(Open().Runs, 1);
  EXPECT_EQ(Save().Runs, 0);
  EXPECT_EQ(form.edForm->Text(), "");

  files.Write("form.dfm", BinaryForm());
  // Typing a form name does not derive a text name as the open dialog does, so the text field is
  // still empty and the click has to ask for it.
  form.edForm->SetText(files.Path("form.dfm"));
  form.btConvert->Click();  // the save dialog, cancelled
  EXPECT_EQ(Open().Runs, 1);
  EXPECT_EQ(Save().Runs, 1);
  EXPECT_EQ(form.edText->Text(), "");
  EXPECT_TRUE(toolkit.Shown.empty());
  EXPECT_FALSE(files.Read("form.txt"));
}

TEST_F(MainFormTest, SaveDialogNamesTheTextFileWhenOnlyTheFormIsTyped) {
  files.Write("form.dfm", BinaryForm());
  form.edForm->SetText(files.Path("form.dfm"));
  // A name other than form.txt, so that a derived name could not pass for the answer.
  Save().Answers.push_back(files.Path("chosen.txt"));
  form.btConvert->Click();
  EXPECT_EQ(Open().Runs, 0);
  EXPECT_EQ(form.edText->Text(), files.Path("chosen.txt"));
  EXPECT_EQ(files.Read("chosen.txt"), BinaryFormText);
  EXPECT_EQ(toolkit.Shown, std::vector<ShownDialog>{Information(files.Path("form.dfm"))});
}

TEST_F(MainFormTest, BrowseButtonsFillTheirFields) {
  // None of these files exists: the browse buttons only fill the fields, and the test ends with no
  // box shown.
  Open().Answers = {"first.dfm", std::nullopt, "old.dir/second.dfm"};
  form.btForm->Click();
  EXPECT_EQ(form.edForm->Text(), "first.dfm");
  EXPECT_EQ(form.edText->Text(), "first.txt");
  form.btForm->Click();  // cancelled: nothing changes
  form.btForm->Click();  // the text field holds a name already and keeps it
  EXPECT_EQ(form.edForm->Text(), "old.dir/second.dfm");
  EXPECT_EQ(form.edText->Text(), "first.txt");

  Save().Answers = {"named.txt", std::nullopt};
  form.btText->Click();
  form.btText->Click();
  EXPECT_EQ(form.edText->Text(), "named.txt");
  EXPECT_EQ(form.edForm->Text(), "old.dir/second.dfm");
  EXPECT_TRUE(toolkit.Shown.empty());
}

TEST_F(MainFormTest, FieldOfBlanksCountsAsFilled) {
  SetFields("   ", files.Path("out.txt"));
  form.btConvert->Click();
  EXPECT_EQ(Open().Runs, 0);
  // The message ends in a blank, whose code is below the full stop's: none is added.
  EXPECT_EQ(toolkit.Shown, std::vector<ShownDialog>{ExceptionBox("Cannot open file    ")});
  // The input is opened before the output is created, so a failed open leaves no new file behind.
  EXPECT_FALSE(files.Read("out.txt"));

  // The list grows with each dialog, so it is emptied before the second click is judged.
  toolkit.Shown.clear();
  SetFields(files.Path("missing.dfm"), "  ");
  form.btConvert->Click();
  EXPECT_EQ(Save().Runs, 0);
  EXPECT_EQ(toolkit.Shown, std::vector<ShownDialog>{ExceptionBox("Cannot open file " +
                                                                 files.Path("missing.dfm") + ".")});
}

struct Failure {
  const char* Case;
  std::string Input;  // the bytes of form.dfm
  bool Missing;       // no form.dfm at all
  ShownDialog Expected;
};

// Every failure leaves both fields and the existing output file as they were.
TEST_F(MainFormTest, FailuresLeaveOutputAndFieldsAlone) {
  const std::vector<uint8_t> binary = BinaryForm();
  // The cut takes the two end marks and the last byte before them, so the reader runs out in the
  // middle of the form.
  const std::string cutShort(binary.begin(), binary.end() - 3);
  const auto header = test::ResourceHeader("TFORM1", 8);
  // The 8 in the header counts these bytes: four of signature, then two names of one letter, each
  // with its length byte. The literal is split because a hex escape takes all hex digits that
  // follow: joined, "\x01A" would be the single byte 0x1A.
  const std::string noSignature = std::string(header.begin(), header.end()) + "TPF1" +
                                  "\x01T\x01"
                                  "A";
  const std::string name = files.Path("form.dfm");
  const Failure failures[] = {
      {"text form", "object Form1: TForm1\r\nend\r\n", false, ConversionFailed(name)},
      {"empty file", "", false, ConversionFailed(name)},
      {"cut short", cutShort, false, ExceptionBox("Stream read error.")},
      {"no signature", noSignature, false, ExceptionBox("Invalid stream format.")},
      {"missing file", "", true, ExceptionBox("Cannot open file " + name + ".")},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.Case);
    toolkit.Shown.clear();
    // Removes the file of the case before, which "missing file" depends on. In the first round
    // there is none, and the result is ignored.
    std::remove(name.c_str());
    if (!failure.Missing) files.Write("form.dfm", failure.Input);
    // Written anew for each case, so that a case which damaged it could not affect the next.
    files.Write("out.txt", std::string("keep me"));
    SetFields(name, files.Path("out.txt"));
    form.btConvert->Click();
    EXPECT_EQ(toolkit.Shown, std::vector<ShownDialog>{failure.Expected});
    EXPECT_EQ(files.Read("out.txt"), "keep me");
    EXPECT_EQ(form.edForm->Text(), name);
    EXPECT_EQ(form.edText->Text(), files.Path("out.txt"));
    EXPECT_TRUE(Window().Visible);
  }
}

TEST_F(MainFormTest, OutputThatCannotBeCreatedReachesTheExceptionBox) {
  files.Write("form.dfm", BinaryForm());
  SetFields(files.Path("form.dfm"), files.Path("no such directory/out.txt"));
  form.btConvert->Click();
  EXPECT_EQ(toolkit.Shown,
            std::vector<ShownDialog>{ExceptionBox("Cannot create file " +
                                                  files.Path("no such directory/out.txt") + ".")});
}

TEST_F(MainFormTest, ExistingOutputIsReplacedAndTheSameFileMayBeBoth) {
  files.Write("form.dfm", BinaryForm());
  // Far longer than the new text, so old bytes would remain at the end if the file were not
  // truncated.
  files.Write("out.txt", std::string(10000, 'x'));
  SetFields(files.Path("form.dfm"), files.Path("out.txt"));
  form.btConvert->Click();
  EXPECT_EQ(files.Read("out.txt"), BinaryFormText);

  // With one path for both, this works only if the input has been read before the output replaces
  // it.
  SetFields(files.Path("form.dfm"), files.Path("form.dfm"));
  form.btConvert->Click();
  EXPECT_EQ(files.Read("form.dfm"), BinaryFormText);
  // Now in text form, the same file fails and stays as it is.
  form.btConvert->Click();
  EXPECT_EQ(files.Read("form.dfm"), BinaryFormText);
  EXPECT_EQ(toolkit.Shown.back(), ConversionFailed(files.Path("form.dfm")));
}

TEST_F(MainFormTest, ReadOnlyInputConverts) {
  files.Write("form.dfm", BinaryForm());
  // Without write permission, an input opened for reading and writing would fail, unless the test
  // runs as root.
  ASSERT_EQ(chmod(files.Path("form.dfm").c_str(), 0444), 0);
  SetFields(files.Path("form.dfm"), files.Path("out.txt"));
  form.btConvert->Click();
  EXPECT_EQ(files.Read("out.txt"), BinaryFormText);
  EXPECT_EQ(toolkit.Shown, std::vector<ShownDialog>{Information(files.Path("form.dfm"))});
}

TEST_F(MainFormTest, CloseButtonClosesTheWindow) {
  // Checked first, since a window that had never been shown would pass the check after the click.
  ASSERT_TRUE(Window().Visible);
  form.btClose->Click();
  EXPECT_FALSE(Window().Visible);
  EXPECT_TRUE(toolkit.Shown.empty());
}

}  // namespace
}  // namespace quillon
