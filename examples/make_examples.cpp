// Writes the bundled binary form files: main_form.dfm, the window program's own form, and
// sample.dfm, the same form with one property of every value kind added.
//   make_examples DIR          writes both files into DIR
//   make_examples --check DIR  exits 1 unless the files in DIR hold exactly these bytes
#include <bit>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "convert/reader.h"
#include "tests/support/form_builder.h"

namespace quillon {
namespace {

using test::Form;

// Leaves the property list open, so the caller can add properties of its own before the End() that
// closes it.
Form& Bounds(Form& form, int left, int top, int width, int height) {
  return form.Prop("Left")
      .Int(left)
      .Prop("Top")
      .Int(top)
      .Prop("Width")
      .Int(width)
      .Prop("Height")
      .Int(height);
}

// The first End() closes the property list, the second the empty list of children. Edit, Button
// and Dialog finish their components the same way, so each call leaves the form ready for the next
// sibling.
Form& Label(Form& form, std::string_view name, int top, int width, std::string_view caption) {
  Bounds(form.Object("TLabel", name), 8, top, width, 13);
  return form.Prop("Caption").String(caption).End().End();
}

Form& Edit(Form& form, std::string_view name, int top, int tabOrder) {
  Bounds(form.Object("TEdit", name), 88, top, 321, 21);
  return form.Prop("TabOrder").Int(tabOrder).End().End();
}

Form& Button(Form& form, std::string_view name, int left, int top, int width, int height,
             std::string_view caption, int tabOrder) {
  Bounds(form.Object("TButton", name), left, top, width, height);
  form.Prop("Caption").String(caption).Prop("TabOrder").Int(tabOrder);
  // The handler's name is built from the component's: btConvert gets the identifier
  // btConvertClick.
  return form.Prop("OnClick").Ident(std::string(name) + "Click").End().End();
}

// A non-visual component keeps only its design position, written after its properties.
Form& Dialog(Form& form, std::string_view className, std::string_view name, std::string_view filter,
             int left) {
  form.Object(className, name).Prop("Filter").String(filter);
  return form.Prop("Left").Int(left).Prop("Top").Int(136).End().End();
}

// Closes the root's property list but not the root itself, so children must follow. MainForm and
// Sample both start with this call, which keeps the two files alike up to the added children.
Form& MainFormHeaderAndProperties(Form& form) {
  Bounds(form.Signature().Object("TMainForm", "MainForm"), 60, 125, 476, 195);
  form.Prop("Caption").String("Convert Delphi Form binaries to Text");
  form.Prop("Color").Ident("clBtnFace");
  form.Prop("Font.Charset").Ident("DEFAULT_CHARSET");
  form.Prop("Font.Color").Ident("clWindowText");
  form.Prop("Font.Height").Int(-11);
  form.Prop("Font.Name").String("MS Sans Serif");
  form.Prop("Font.Style").Set({});
  form.Prop("OldCreateOrder").False();
  form.Prop("Position").Ident("poScreenCenter");
  form.Prop("PixelsPerInch").Int(96);
  return form.Prop("TextHeight").Int(13).End();
}

// The root's children, without the byte that ends them.
Form& MainFormChildren(Form& form) {
  Bounds(form.Object("TGroupBox", "gbNames"), 8, 8, 449, 113);
  // This End() closes only the group box's properties; the labels, edits and buttons that follow
  // become its children until the bare End() below.
  form.Prop("Caption").String("Files").Prop("TabOrder").Int(0).End();
  Label(form, "lbForm", 24, 59, "Delphi Form:");
  Label(form, "lbText", 64, 68, "New Text File:");
  Edit(form, "edForm", 24, 0);
  Edit(form, "edText", 64, 1);
  Button(form, "btForm", 416, 24, 25, 21, "...", 2);
  Button(form, "btText", 416, 64, 25, 21, "...", 3);
  form.End();
  // Tab order counts per parent: the group box holds 0 in the root, so the root's buttons go on
  // with 1 and 2, though 0 to 3 were already used inside the group.
  Button(form, "btConvert", 304, 136, 75, 25, "&Convert", 1);
  Button(form, "btClose", 384, 136, 75, 25, "C&lose", 2);
  Dialog(form, "TOpenDialog", "OpenDialog", "Delphi Form (*.dfm)|*.dfm|All files (*.*)|*.*", 8);
  return Dialog(form, "TSaveDialog", "SaveDialog", "Text files (*.txt)|*.txt|All files (*.*)|*.*",
                40);
}

std::vector<uint8_t> MainForm() {
  Form form;
  MainFormHeaderAndProperties(form);
  // Supplies the end of the root's children that MainFormChildren leaves off, so that Sample can
  // put more children before it.
  MainFormChildren(form).End();
  return form.Resource("TMAINFORM");
}

Extended80 ExtendedOnePointFive() {
  Extended80 x;
  const uint64_t significand = 0xC000'0000'0000'0000;  // 1.1 in binary, integer bit explicit
  // Stores the lowest byte first, whatever the host's byte order: bytes 0 to 6 become 0 and byte 7
  // becomes 0xC0.
  for (size_t i = 0; i < 8; ++i) x.Bytes[i] = static_cast<uint8_t>(significand >> (8 * i));
  x.Bytes[8] = 0xFF;  // exponent 16383: 2 to the power 0
  x.Bytes[9] = 0x3F;
  return x;
}

std::vector<uint8_t> SampleBinaryData() {
  std::vector<uint8_t> data(48);
  // The cast keeps the value modulo 256: index 6 gives 233 (E9), index 7 gives 270, stored as 14
  // (0E). The 48 bytes make one full row of 32 in the text and a shorter one of 16.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 37 + 11);
  return data;
}

// One property of every value kind the stream knows, on a component of no real library.
Form& ValueSamples(Form& form) {
  // SampleText in sample_test.cpp spells out the expected text of these properties in the same
  // order, so a change here needs one there and a fresh sample.dfm.
  form.Object("TValueSamples", "Samples");
  form.Prop("ShortText").String("It's a string");
  form.Prop("LongText")
      .LString(
          "A long string keeps a four-byte length; this one is long enough to be cut into lines.");
  // Three characters lie below 256 and one, U+2605, above, so the text form has to show both:
  // single bytes for the former, #9733 for the latter.
  form.Prop("WideText").WString(u"Gr\u00FC\u00DFe aus K\u00F6ln \u2605");
  form.Prop("Hint").String(
      "A string of more than sixty-four characters starts on a line of its own.");
  form.Prop("Ratio").Extended(ExtendedOnePointFive());
  form.Prop("Angle").Single(std::bit_cast<uint32_t>(2.5f));
  // Currency takes the amount times 10,000, and the text form prints that integer with a c behind
  // it.
  form.Prop("Price").Currency(123400);                          // 12.34
  form.Prop("Started").Date(std::bit_cast<uint64_t>(36495.5));  // 1 Dec 1999, noon
  // Above 4,294,967,295, so the value cannot fit 32 bits.
  form.Prop("FileSize").Int64(5000000000);
  // Mixes strings with an integer, as a list's elements need not share a kind; End() closes the
  // list.
  form.Prop("Lines.Strings").List().String("first line").String("second line").Int(3).End();
  form.Prop("Options").Set({"soAutoSize", "soWordWrap"});
  form.Prop("Columns").Collection();
  form.Item().Prop("Caption").String("Name").Prop("Width").Int(120).End();
  form.Item().Prop("Caption").String("Size").End();
  // Each item has closed its own properties; this End() closes the collection.
  form.End();
  form.Prop("Picture.Data").Binary(SampleBinaryData());
  form.Prop("PopupMenu").Nil();
  form.Prop("Value").Null();
  form.Prop("AutoSize").True();
  form.Prop("Visible").False();
  return form.End().End();
}

// A frame placed inline at child position 3, with an inherited child and indexed items.
Form& InlineFrame(Form& form) {
  // The prefix goes before the object it describes; here it yields "inline frPreview:
  // TPreviewFrame [3]".
  form.Prefix(hfInline, 3).Object("TPreviewFrame", "frPreview");
  Bounds(form, 8, 168, 449, 57).End();
  form.Prefix(hfInherited).Object("TListView", "lvItems");
  form.Prop("Items").Collection();
  // An integer ahead of an item is its index, shown as "item [0]"; the items of Columns have none.
  form.Int(0).Item().Prop("Caption").String("first").End();
  form.Int(1).Item().Prop("Caption").String("second").End();
  // Closes, in order, the collection, the properties of lvItems and its children; the End() after
  // it closes the frame's children.
  form.End().End().End();
  return form.End();
}

std::vector<uint8_t> Sample() {
  Form form;
  MainFormHeaderAndProperties(form);
  MainFormChildren(form);
  ValueSamples(form);
  InlineFrame(form).End();
  return form.Resource("TMAINFORM");
}

struct Example {
  const char* FileName;
  std::vector<uint8_t> Bytes;
};

// A path that cannot be opened leaves the stream failed, so write() does nothing and the answer is
// false.
bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

// A file that cannot be opened reads as empty, which equals no example, so a missing file counts
// as a difference.
bool Matches(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<uint8_t> found{std::istreambuf_iterator<char>(file), {}};
  return found == bytes;
}

// Exit status 2 means wrong usage, 1 that at least one file differs or could not be written, 0
// success.
int Run(int argc, char** argv) {
  const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
  if (argc != 2 && !check) {
    std::cerr << "usage: make_examples [--check] DIR\n";
    return 2;
  }
  // DIR is the last argument in both forms of the command.
  const std::string directory = argv[argc - 1];
  const Example examples[] = {{"main_form.dfm", MainForm()}, {"sample.dfm", Sample()}};
  int status = 0;
  // Goes on after a failure, so one run reports both files if both are bad.
  for (const auto& example : examples) {
    const std::string path = directory + "/" + example.FileName;
    if (check && !Matches(path, example.Bytes)) {
      std::cerr << path << " differs from what make_examples writes; run it to update the file\n";
      status = 1;
    } else if (!check && !Write(path, example.Bytes)) {
      std::cerr << "cannot write " << path << "\n";
      status = 1;
    }
  }
  return status;
}

}  // namespace
}  // namespace quillon

int main(int argc, char** argv) { return quillon::Run(argc, argv); }
