// The window's own form resource, the loader that builds a form from it, and the application's
// rules for the exception box.
#include <gtest/gtest.h>

#include <new>

#include "tests/support/form_builder.h"
#include "tests/window/fake_toolkit.h"
#include "window/main.h"
#include "window/main_form_resource.h"

namespace quillon {
namespace {

using test::FakeToolkit;
using test::Form;

// Compares the stored form of the window with a table written out by hand, then builds live forms
// from good and bad resources, and last checks the texts that the application makes for its title
// and its exception box. The table stands in stream order, so its rows pair by position with the
// objects that the flattened tree yields. The loader runs against a fake toolkit, whose records of
// created components, tab order and shown dialogs are what the tests compare. Bad forms are built
// in memory, one for each refusal.
struct Control {
  const char* Name;
  const char* ClassName;
  const char* Parent;
  int Left, Top, Width, Height;
  const char* Caption;  // nullptr: none stored
  int TabOrder;         // -1: none stored
  const char* OnClick;  // nullptr: none stored
};

// The order of the rows matters: it is the depth-first order of the stream, so gbNames comes
// first, its six children follow, and btConvert and btClose come after them. TabOrder counts
// within one parent, which is why both gbNames and edForm have 0.
const Control Controls[] = {
    {"gbNames", "TGroupBox", "MainForm", 8, 8, 449, 113, "Files", 0, nullptr},
    {"lbForm", "TLabel", "gbNames", 8, 24, 59, 13, "Delphi Form:", -1, nullptr},
    {"lbText", "TLabel", "gbNames", 8, 64, 68, 13, "New Text File:", -1, nullptr},
    {"edForm", "TEdit", "gbNames", 88, 24, 321, 21, nullptr, 0, nullptr},
    {"edText", "TEdit", "gbNames", 88, 64, 321, 21, nullptr, 1, nullptr},
    {"btForm", "TButton", "gbNames", 416, 24, 25, 21, "...", 2, "btFormClick"},
    {"btText", "TButton", "gbNames", 416, 64, 25, 21, "...", 3, "btTextClick"},
    {"btConvert", "TButton", "MainForm", 304, 136, 75, 25, "&Convert", 1, "btConvertClick"},
    {"btClose", "TButton", "MainForm", 384, 136, 75, 25, "C&lose", 2, "btCloseClick"},
};

// Depth first, in stream order, with each object's parent.
void Flatten(const FormObject& parent,
             std::vector<std::pair<const FormObject*, std::string>>& all) {
  // A child is added before its own children, and the root itself is not added. The pointers lead
  // into the tree, so the root has to outlive the list and stay unchanged.
  for (const FormObject& child : parent.Children) {
    all.emplace_back(&child, parent.Name);
    Flatten(child, all);
  }
}

TEST(MainFormResource, HoldsTheWindowAndItsProperties) {
  const FormObject root = ReadFormResource(MainFormResource());
  EXPECT_EQ(root.ClassName, "TMainForm");
  EXPECT_EQ(root.Name, "MainForm");
  EXPECT_EQ(root.Flags, 0);
  std::vector<std::string> names;
  for (const auto& p : root.Properties) names.push_back(p.Name);
  // Comparing the whole list pins the order as well as the set: a property added, dropped or moved
  // fails here even if each value below is right.
  EXPECT_EQ(names, (std::vector<std::string>{"Left", "Top", "Width", "Height", "Caption", "Color",
                                             "Font.Charset", "Font.Color", "Font.Height",
                                             "Font.Name", "Font.Style", "OldCreateOrder",
                                             "Position", "PixelsPerInch", "TextHeight"}));
  // The second argument is what Integer gives for a property that is not stored. None of the
  // expected numbers is 0, so a missing property cannot pass for a match.
  EXPECT_EQ(root.Integer("Left", 0), 60);
  EXPECT_EQ(root.Integer("Top", 0), 125);
  EXPECT_EQ(root.Integer("Width", 0), 476);
  EXPECT_EQ(root.Integer("Height", 0), 195);
  EXPECT_EQ(root.Text("Caption"), "Convert Delphi Form binaries to Text");
  // Text reads strings and identifiers alike, so its result does not tell how a value is stored;
  // the kind is checked on its own.
  EXPECT_EQ(root.Find("Caption")->Kind, svString);
  EXPECT_EQ(root.Text("Color"), "clBtnFace");
  EXPECT_EQ(root.Text("Font.Charset"), "DEFAULT_CHARSET");
  EXPECT_EQ(root.Text("Font.Color"), "clWindowText");
  EXPECT_EQ(root.Integer("Font.Height", 0), -11);
  EXPECT_EQ(root.Text("Font.Name"), "MS Sans Serif");
  // An empty set is still a stored property: Find gives a value of kind svSet with no names, not
  // nullptr.
  EXPECT_EQ(root.Find("Font.Style")->Kind, svSet);
  EXPECT_TRUE(root.Find("Font.Style")->Names.empty());
  EXPECT_EQ(root.Find("OldCreateOrder")->Kind, svFalse);
  EXPECT_EQ(root.Text("Position"), "poScreenCenter");
  EXPECT_EQ(root.Integer("PixelsPerInch", 0), 96);
  EXPECT_EQ(root.Integer("TextHeight", 0), 13);
}

TEST(MainFormResource, HoldsTheControlsOfTheTable) {
  const FormObject root = ReadFormResource(MainFormResource());
  std::vector<std::pair<const FormObject*, std::string>> all;
  Flatten(root, all);
  // Nine controls and two dialogs make 11 objects. A mismatch must stop the test here, because the
  // loops below index the list by position.
  ASSERT_EQ(all.size(), std::size(Controls) + 2);
  for (size_t i = 0; i < std::size(Controls); ++i) {
    const Control& c = Controls[i];
    const FormObject& object = *all[i].first;
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(object.Name, c.Name);
    EXPECT_EQ(object.ClassName, c.ClassName);
    EXPECT_EQ(all[i].second, c.Parent);
    EXPECT_EQ(object.Integer("Left", -1), c.Left);
    EXPECT_EQ(object.Integer("Top", -1), c.Top);
    EXPECT_EQ(object.Integer("Width", -1), c.Width);
    EXPECT_EQ(object.Integer("Height", -1), c.Height);
    // Compares presence first, so a caption that is stored where the table has none fails too. The
    // text is read only for a row that has one, since a string cannot be compared with a null
    // pointer.
    EXPECT_EQ(object.Find("Caption") != nullptr, c.Caption != nullptr);
    if (c.Caption) {
      EXPECT_EQ(object.Text("Caption"), c.Caption);
    }
    // Here -1 is both the fallback and the table's mark for none: the labels pass only if they
    // store no TabOrder, or -1 itself.
    EXPECT_EQ(object.Integer("TabOrder", -1), c.TabOrder);
    EXPECT_EQ(object.Find("OnClick") != nullptr, c.OnClick != nullptr);
    if (c.OnClick) {
      // A handler is stored as an identifier, the name of a method, which the loader looks up when
      // it builds the form.
      EXPECT_EQ(object.Find("OnClick")->Kind, svIdent);
      EXPECT_EQ(object.Text("OnClick"), c.OnClick);
    }
    EXPECT_EQ(object.Find("Text"), nullptr);
  }
  // The dialogs store no size, caption or tab order, so they do not fit the table above and get
  // their own.
  const struct {
    const char* Name;
    const char* ClassName;
    const char* Filter;
    int Left;
  } dialogs[] = {
      {"OpenDialog", "TOpenDialog", "Delphi Form (*.dfm)|*.dfm|All files (*.*)|*.*", 8},
      {"SaveDialog", "TSaveDialog", "Text files (*.txt)|*.txt|All files (*.*)|*.*", 40},
  };
  for (size_t i = 0; i < 2; ++i) {
    // The dialogs follow the controls in the stream: i = 0 reads entry 9 and i = 1 entry 10.
    const FormObject& object = *all[std::size(Controls) + i].first;
    SCOPED_TRACE(dialogs[i].Name);
    EXPECT_EQ(object.Name, dialogs[i].Name);
    EXPECT_EQ(object.ClassName, dialogs[i].ClassName);
    EXPECT_EQ(all[std::size(Controls) + i].second, "MainForm");
    // Filter, Left and Top are all there is. The check also guards the index on the next line.
    ASSERT_EQ(object.Properties.size(), 3u);
    EXPECT_EQ(object.Properties[0].Name, "Filter");
    EXPECT_EQ(object.Text("Filter"), dialogs[i].Filter);
    EXPECT_EQ(object.Integer("Left", -1), dialogs[i].Left);
    EXPECT_EQ(object.Integer("Top", -1), 136);
  }
}

// A program keeps the stream alone, as its RCDATA resource; a form file puts a resource header
// before it. Without either a form resource is refused as no form at all.
TEST(MainFormResource, ReadsTheStreamAloneAsAProgramStoresIt) {
  const std::span<const uint8_t> file = MainFormResource();
  // The header: 0xFF, type 10, "TMAINFORM" and its zero, 2 bytes of flags and 4 of size.
  const std::vector<uint8_t> stream(file.begin() + 19, file.end());
  // Confirms the 19 before anything relies on it: 3 bytes for the mark and the type, 10 for the
  // name with its zero, 2 for the flags and 4 for the size.
  ASSERT_EQ(std::string(stream.begin(), stream.begin() + 4), "TPF0");
  const FormObject fromStream = ReadFormResource(stream);
  const FormObject fromFile = ReadFormResource(file);
  EXPECT_EQ(fromStream.Name, "MainForm");
  EXPECT_EQ(fromStream.Properties.size(), fromFile.Properties.size());
  EXPECT_EQ(fromStream.Children.size(), fromFile.Children.size());
  // No bytes at all, a signature cut to three bytes, and a stream that lacks its first byte and so
  // begins with "PF0".
  for (const std::vector<uint8_t>& broken :
       {std::vector<uint8_t>{}, std::vector<uint8_t>{'T', 'P', 'F'},
        std::vector<uint8_t>(stream.begin() + 1, stream.end())}) {
    EXPECT_THROW(ReadFormResource(broken), EInvalidImage);
  }
}

TEST(TMainForm, BindsEveryFieldAndVisitsTheControlsInTabOrder) {
  FakeToolkit toolkit;
  TApplication application(toolkit, "WQuillon");
  TMainForm form(application);
  EXPECT_EQ(form.Name, "MainForm");
  // Checking the names catches a field bound to another component of the same class, such as
  // btForm to the button btText.
  const std::pair<TComponent*, const char*> fields[] = {
      {form.gbNames, "gbNames"},       {form.lbForm, "lbForm"},        {form.lbText, "lbText"},
      {form.edForm, "edForm"},         {form.edText, "edText"},        {form.btForm, "btForm"},
      {form.btText, "btText"},         {form.btConvert, "btConvert"},  {form.btClose, "btClose"},
      {form.OpenDialog, "OpenDialog"}, {form.SaveDialog, "SaveDialog"}};
  for (const auto& [field, name] : fields) {
    ASSERT_NE(field, nullptr) << name;
    EXPECT_EQ(field->Name, name);
  }
  EXPECT_EQ(toolkit.Created.front(), "MainForm/gbNames: TGroupBox");
  EXPECT_EQ(toolkit.Created[1], "gbNames/lbForm: TLabel");
  EXPECT_EQ(toolkit.Created.back(), "MainForm/SaveDialog: TSaveDialog");
  // The order runs through the parents: gbNames is 0 in the window, so its children 0 to 3 come
  // first, then btConvert with 1 and btClose with 2. The group box and the labels are not in it.
  EXPECT_EQ(toolkit.TabOrder, (std::vector<std::string>{"edForm", "edText", "btForm", "btText",
                                                        "btConvert", "btClose"}));
  for (TButton* button : {form.btForm, form.btText, form.btConvert, form.btClose}) {
    EXPECT_TRUE(button->OnClick) << button->Name;
  }
}

// A form of its own resource, to show what the loader refuses.
class TTestForm : public TForm {
 public:
  // ReadForm has to come first, as it creates the components that FindComponent searches. Either
  // call may throw, and the exception leaves the constructor.
  TTestForm(TApplication& application, const std::vector<uint8_t>& resource) : TForm(application) {
    const Method methods[] = {{"btKnownClick", [](TObject*) {}}};
    ReadForm(resource, methods);
    FindComponent<TEdit>("btKnown");
  }
};

TEST(TForm, RefusesAResourceThatDoesNotFitTheForm) {
  // The first End closes the empty property list of the form. Of the last three, one closes the
  // button's properties, one its children and one the form's children.
  auto withButton = [](std::string_view name, std::string_view onClick) {
    return Form()
        .Signature()
        .Object("TTestForm", "TestForm")
        .End()
        .Object("TButton", name)
        .Prop("OnClick")
        .Ident(onClick)
        .End()
        .End()
        .End()
        .Resource();
  };
  // The first case fails on the handler's name, the next two in the search for a TEdit called
  // btKnown, and the last on a binary value.
  const struct {
    std::vector<uint8_t> Resource;
    const char* Message;
  } cases[] = {
      {withButton("btKnown", "btOtherClick"), "Method btOtherClick not found"},
      {withButton("btOther", "btKnownClick"), "Component btKnown not found"},
      {withButton("btKnown", "btKnownClick"), "Component btKnown not found"},  // not a TEdit
      {Form()
           .Signature()
           .Object("TTestForm", "TestForm")
           .Prop("Data")
           .Binary({1})
           .End()
           .End()
           .Resource(),
       "Invalid property value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    FakeToolkit toolkit;
    TApplication application(toolkit, "WQuillon");
    try {
      TTestForm form(application, c.Resource);
      // Without this line a form that is wrongly accepted would pass the test.
      ADD_FAILURE() << "no failure";
    } catch (const EReadError& error) {
      EXPECT_EQ(error.Message(), c.Message);
    }
  }
}

// The first character stays as it is and the rest is lowered: "MY.PROG.EXE" is cut to "MY" and
// becomes "My", while ".hidden" is cut to nothing.
TEST(TApplication, TitleIsTheProgramNameCutAtItsFirstFullStopAndLowered) {
  const std::pair<const char*, const char*> cases[] = {
      {"WQuillon", "Wquillon"}, {"WQuillon.exe", "Wquillon"},
      {"MY.PROG.EXE", "My"},    {"x", "x"},
      {".hidden", ""},          {"", ""}};
  for (const auto& [name, title] : cases) EXPECT_EQ(ApplicationTitle(name), title) << name;
}

TEST(TApplication, ExceptionBoxAddsAFullStopAfterCharactersAboveIt) {
  // The last character decides, by its code as an unsigned byte: 0xE9 is 233 and so above the full
  // stop's 46, though it would be negative as a signed char. An empty message stays empty.
  const std::pair<const char*, const char*> cases[] = {{"Stream read error", "Stream read error."},
                                                       {"Done.", "Done."},
                                                       {"Stop!", "Stop!"},
                                                       {"(a)", "(a)"},  // ')' is below '.'
                                                       {"a/", "a/."},   // '/' is just above it
                                                       {"blank ", "blank "},
                                                       {"", ""},
                                                       {"caf\xE9", "caf\xE9."}};
  for (const auto& [message, text] : cases) EXPECT_EQ(ExceptionBoxText(message), text) << message;
}

TEST(TApplication, EveryExceptionThatLeavesAHandlerReachesTheExceptionBox) {
  FakeToolkit toolkit;
  TApplication application(toolkit, "/usr/bin/ignored/WQuillon");
  application.HandleEvent([] { Raise<EReadError>(messages::StreamReadError); });
  application.HandleEvent([] { throw std::bad_alloc(); });
  // A handler that returns normally shows nothing, so three calls leave two boxes.
  application.HandleEvent([] {});
  ASSERT_EQ(toolkit.Shown.size(), 2u);
  EXPECT_EQ(toolkit.Shown[0].Text, "Stream read error.");
  EXPECT_EQ(toolkit.Shown[1].Text, "Out of memory.");
  // The path is not stripped: the name has no full stop to cut at, its first character is the
  // slash, and all after it is lowered.
  EXPECT_EQ(toolkit.Shown[0].Title, "/usr/bin/ignored/wquillon");
}

}  // namespace
}  // namespace quillon
