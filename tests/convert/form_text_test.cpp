#include "convert/form_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "convert/number/number_text.h"
#include "convert/reader.h"
#include "tests/support/form_builder.h"

namespace quillon {
namespace {

using test::ConvertResource;
using test::ConvertStream;
using test::Form;
using test::Lines;
using test::MemoryStreamOf;

TEST(ObjectTree, ConvertsTheCutDownMainForm) {
  // The cut-down main form without its string caption: header lines, nesting, integers,
  // identifiers and booleans.
  const auto form = Form()
                        .Signature()
                        .Object("TMainForm", "MainForm")
                        .Prop("Left")
                        .Int8(60)
                        .Prop("Width")
                        .Int16(476)
                        .Prop("Color")
                        .Ident("clBtnFace")
                        .Prop("OldCreateOrder")
                        .False()
                        .End()
                        .Object("TGroupBox", "gbNames")
                        .Prop("TabOrder")
                        .Int8(0)
                        .End()
                        .End()
                        .End();
  const auto result = ConvertResource(form.Resource());
  EXPECT_EQ(result.ErrorClass, "");
  EXPECT_EQ(result.Text,
            Lines({"object MainForm: TMainForm", "  Left = 60", "  Width = 476",
                   "  Color = clBtnFace", "  OldCreateOrder = False", "  object gbNames: TGroupBox",
                   "    TabOrder = 0", "  end", "end"}));
}

TEST(ObjectTree, WritesHeaderLines) {
  struct Case {
    Form header;
    const char* line;
  };
  const Case cases[] = {
      {Form().Object("TForm1", "Form1"), "object Form1: TForm1"},
      {Form().Object("TForm1", ""), "object TForm1"},
      {Form().Prefix(hfInherited | hfInline).Object("TFrame2", "Frame"),
       "inherited Frame: TFrame2"},
      {Form().Prefix(hfInline).Object("TFrame2", "Frame"), "inline Frame: TFrame2"},
      {Form().Prefix(hfInherited, 2).Object("TButton", "B"), "inherited B: TButton [2]"},
      {Form().Prefix(0, -1).Object("TButton", "B"), "object B: TButton [-1]"},
      {Form().Prefix(0).Object("TButton", "B"), "object B: TButton"},
      {Form().Prefix(8).Object("TButton", "B"), "object B: TButton"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto stream = Form().Signature();
    stream.Raw(std::string_view(reinterpret_cast<const char*>(c.header.Stream().data()),
                                c.header.Stream().size()));
    stream.End().End();
    EXPECT_EQ(ConvertStream(stream.Stream()).Text, Lines({c.line, "end"}));
  }
}

TEST(ObjectTree, WritesChildrenAtDeeperLevels) {
  const auto form = Form()
                        .Signature()
                        .Object("TForm1", "Form1")
                        .End()
                        .Object("TPanel", "P1")
                        .End()
                        .End()
                        .Object("TPanel", "P2")
                        .Prop("Tag")
                        .Int8(1)
                        .End()
                        .Object("TButton", "B")
                        .End()
                        .End()
                        .End()
                        .End();
  EXPECT_EQ(ConvertStream(form.Stream()).Text,
            Lines({"object Form1: TForm1", "  object P1: TPanel", "  end", "  object P2: TPanel",
                   "    Tag = 1", "    object B: TButton", "    end", "  end", "end"}));
}

TEST(ObjectTree, WritesSimpleValues) {
  struct Case {
    Form value;
    const char* text;
  };
  const Case cases[] = {
      {Form().Null(), "Null"},
      {Form().Nil(), "nil"},
      {Form().True(), "True"},
      {Form().False(), "False"},
      {Form().Int32(INT32_MIN), "-2147483648"},
      {Form().Int32(INT32_MAX), "2147483647"},
      {Form().Int16(-32768), "-32768"},
      {Form().Int8(-128), "-128"},
      {Form().Byte(0x87).Name("alClient"), "alClient"},
      {Form().Byte(0x89), "True"},
      {Form().Ident(""), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto stream = Form().Signature().Object("T", "A").Prop("V");
    stream.Raw(std::string_view(reinterpret_cast<const char*>(c.value.Stream().data()),
                                c.value.Stream().size()));
    stream.End().End();
    EXPECT_EQ(ConvertStream(stream.Stream()).Text,
              Lines({"object A: T", std::string("  V = ") + c.text, "end"}));
  }
}

TEST(ObjectTree, RefusesValuesOfNoKindAfterWritingTheLineSoFar) {
  for (uint8_t tag : {uint8_t{20}, uint8_t{0x7F}, uint8_t{0x82}, uint8_t{0x94}}) {
    SCOPED_TRACE(static_cast<int>(tag));
    const auto result = ConvertStream(
        Form().Signature().Object("T", "A").Prop("V").Byte(tag).Bytes({1, 2, 3, 4}).Stream());
    EXPECT_EQ(result.ErrorClass, "EReadError");
    EXPECT_EQ(result.ErrorMessage, "Invalid property value");
    EXPECT_EQ(result.Text, "object A: T\r\n  V = ");
  }
}

TEST(ObjectTree, IgnoresWhatFollowsTheRootObject) {
  const auto root = Form().Signature().Object("T", "A").Prop("V").Int8(1).End().End();
  auto trailing = root;
  trailing.Object("T", "B").End().End().Bytes({0xFF, 0x13, 0x99});
  EXPECT_EQ(ConvertStream(trailing.Stream()).Text, ConvertStream(root.Stream()).Text);
  EXPECT_EQ(ConvertStream(trailing.Stream()).ErrorClass, "");
}

TEST(ObjectTree, KeepsTheTextWrittenBeforeTheInputEnds) {
  struct Case {
    Form stream;
    const char* text;
  };
  const Case cases[] = {
      {Form().Signature().Object("T", "A").Prop("Left").Byte(svInt16).Byte(1),
       "object A: T\r\n  Left = "},
      {Form().Signature().Object("T", "A").Prop("Top").Byte(svInt32).Bytes({1, 2, 3}),
       "object A: T\r\n  Top = "},
      {Form().Signature().Object("T", "A").Prop("Left").Int8(1), "object A: T\r\n  Left = 1\r\n"},
      {Form().Signature().Object("T", "A").End(), "object A: T\r\n"},
      {Form().Signature().Object("T", ""), "object T\r\n"},
      {Form().Signature().Name("T"), ""},
      {Form().Signature(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto result = ConvertStream(c.stream.Stream());
    EXPECT_EQ(result.ErrorClass, "EReadError");
    EXPECT_EQ(result.ErrorMessage, "Stream read error");
    EXPECT_EQ(result.Text, c.text);
  }
}

TEST(ObjectTree, RefusesAStreamWithoutSignature) {
  const auto result = ConvertResource(Form().Raw("TPF1").Object("T", "A").End().End().Resource());
  EXPECT_EQ(result.ErrorClass, "EReadError");
  EXPECT_EQ(result.ErrorMessage, "Invalid stream format");
  EXPECT_EQ(result.Text, "");
  const auto text = ConvertResource(std::vector<uint8_t>{'o', 'b', 'j', 'e', 'c', 't', ' ', 'A'});
  EXPECT_EQ(text.ErrorClass, "EInvalidImage");
  EXPECT_EQ(text.ErrorMessage, "Invalid stream format");
}

TEST(ObjectTree, RefusesObjectsNestedTooDeeply) {
  const auto nested = [](int depth) {
    Form form;
    form.Signature();
    for (int i = 0; i < depth; ++i) form.Object("T", "A").End();
    for (int i = 0; i < depth; ++i) form.End();
    return form.Stream();
  };
  EXPECT_EQ(ConvertStream(nested(MaxNestingDepth)).ErrorClass, "");
  const auto tooDeep = ConvertStream(nested(MaxNestingDepth + 1));
  EXPECT_EQ(tooDeep.ErrorClass, "EReadError");
  EXPECT_EQ(tooDeep.ErrorMessage, "Form nesting too deep");
}

// A stream that records the sizes of the writes it receives, and accepts at most a given total.
class RecordingStream final : public TStream {
 public:
  explicit RecordingStream(int64_t capacity = INT64_MAX) : capacity_(capacity) {}
  int32_t Read(void*, int32_t) override { return 0; }
  int32_t Write(const void*, int32_t count) override {
    const auto accepted = static_cast<int32_t>(std::min<int64_t>(count, capacity_ - size_));
    writes.push_back(count);
    size_ += accepted;
    return accepted;
  }
  void Seek(int64_t) override {}
  int64_t Position() const override { return size_; }
  int64_t Size() const override { return size_; }
  std::vector<int32_t> writes;

 private:
  int64_t capacity_;
  int64_t size_ = 0;
};

// A root whose text has exactly the given size (at least 74 bytes): a header line of 13
// bytes, property lines "  P = <identifier>" of 8 bytes plus the identifier, an end line of 5.
std::vector<uint8_t> FormOfTextSize(int64_t size) {
  Form form;
  form.Signature().Object("T", "A");
  int64_t left = size - 13 - 5;
  for (; left > 263; left -= 208) form.Prop("P").Ident(std::string(200, 'x'));
  form.Prop("P").Ident(std::string(static_cast<size_t>(left - 8), 'y'));
  form.End().End();
  return form.Stream();
}

TEST(TWriter, HandsTheTextOverInBlocksOfExactly4096Bytes) {
  for (int64_t size : {4096, 4097, 10000}) {
    SCOPED_TRACE(size);
    TMemoryStream input = MemoryStreamOf(FormOfTextSize(size));
    RecordingStream output;
    BinaryFormToText(input, output);
    ASSERT_EQ(output.Size(), size);
    for (size_t i = 0; i + 1 < output.writes.size(); ++i) EXPECT_EQ(output.writes[i], 4096);
    EXPECT_EQ(output.writes.back(), size % 4096 == 0 ? 4096 : size % 4096);
  }
}

// Whether the failing block is handed over by the plain way (long lines) or where a line
// written in place runs past the buffer's end (short ones), the failure ends the conversion.
TEST(TWriter, ReportsAStreamThatAcceptsTooLittle) {
  Form shortLines;
  shortLines.Signature().Object("T", "A");
  for (int i = 0; i < 1500; ++i) shortLines.Prop("P").Int8(7);
  const std::pair<std::vector<uint8_t>, std::vector<int32_t>> cases[] = {
      {FormOfTextSize(5000), {4096, 904}}, {shortLines.End().End().Stream(), {4096, 4096}}};
  for (const auto& [form, writes] : cases) {
    TMemoryStream input = MemoryStreamOf(form);
    RecordingStream output(4100);
    try {
      BinaryFormToText(input, output);
      ADD_FAILURE() << "no failure";
    } catch (const EWriteError& error) {
      EXPECT_EQ(error.Message(), "Stream write error");
    }
    EXPECT_EQ(output.writes, writes);
  }
}

TEST(DecimalMark, IsPutBackAfterEveryConversion) {
  const std::vector<std::vector<uint8_t>> streams = {
      Form().Signature().Object("T", "A").End().End().Stream(),
      Form().Signature().Object("T", "A").Stream(),
      Form().Raw("XPF0").Stream(),
  };
  for (const auto& stream : streams) {
    DecimalMark = ',';
    ConvertStream(stream);
    EXPECT_EQ(DecimalMark, ',');
  }
  DecimalMark = '.';
}

TEST(ResourceFormToText, LeavesTheInputJustAfterTheRootObject) {
  const auto root = Form().Signature().Object("T", "A").End().End();
  auto withTrailer = root;
  withTrailer.Raw("garbage");
  TMemoryStream input = MemoryStreamOf(withTrailer.Resource());
  TMemoryStream output;
  ResourceFormToText(input, output);
  EXPECT_EQ(input.Position(), static_cast<int64_t>(root.Resource().size()));
}

TEST(IntegerText, WritesSignedDecimals) {
  const std::pair<int64_t, const char*> cases[] = {{0, "0"},
                                                   {-1, "-1"},
                                                   {7, "7"},
                                                   {10, "10"},
                                                   {-99, "-99"},
                                                   {100, "100"},
                                                   {2147483647, "2147483647"},
                                                   {-2147483648LL, "-2147483648"},
                                                   {INT64_MAX, "9223372036854775807"},
                                                   {INT64_MIN, "-9223372036854775808"},
                                                   {1000000, "1000000"}};
  for (const auto& [n, text] : cases) EXPECT_EQ(IntegerText(n), text);
}

// The text written straight into the writer equals the plain one for every length of digits.
TEST(PutIntegerText, WritesWhatIntegerDigitsForms) {
  std::vector<int64_t> values = {0, 1, -1, 9, -10, 99, 100, INT64_MAX, INT64_MIN, INT64_MIN + 1};
  for (int64_t power = 1;; power *= 10) {
    for (int64_t v : {power - 1, power, power + 1}) values.insert(values.end(), {v, -v});
    if (power > INT64_MAX / 10) break;
  }
  std::mt19937_64 random(18);
  for (int i = 0; i < 100000; ++i)
    values.push_back(static_cast<int64_t>(random() >> (random() % 64)));
  for (const int64_t n : values) {
    std::string text(32, '?');
    const char* end = PutIntegerText(text.data(), n);
    ASSERT_EQ(text.substr(0, static_cast<size_t>(end - text.data())), IntegerDigits().Of(n)) << n;
  }
}

// Property lines with names of up to 64 bytes are written in place, longer names the plain way:
// shifted by a first line of every length, each line meets the end of the writer's buffer at
// every place and both ways write it alike.
TEST(ObjectTree, WritesPropertyLinesAlikeWhereverTheWritersBufferEnds) {
  const std::string longName(40, 'N');
  for (size_t pad = 0; pad <= 64; ++pad) {
    SCOPED_TRACE(pad);
    Form form;
    form.Signature().Object("TForm1", "Form1").Prop("Pad").Ident(std::string(pad, 'p'));
    std::string expected = "object Form1: TForm1\r\n  Pad = ";
    expected.append(pad, 'p').append("\r\n");
    for (int i = 0; i < 400; ++i) {
      std::string name = longName;
      if (i % 7 != 0) name = std::string("P").append(std::to_string(i));
      form.Prop(name).Int(i * 997 - 200000);
      expected.append("  ").append(name).append(" = ").append(std::to_string(i * 997 - 200000));
      expected.append("\r\n");
    }
    expected += "end\r\n";
    const auto result = ConvertStream(form.End().End().Stream());
    ASSERT_EQ(result.ErrorMessage, "");
    ASSERT_EQ(result.Text, expected);
  }
}

// Integers of up to four digits are written without a branch on their length, longer ones
// digit pair by digit pair: every value around those lengths has its decimal text.
TEST(ObjectTree, WritesEveryShortIntegerAndTheLongerOnes) {
  Form form;
  form.Signature().Object("T", "A");
  std::string expected = "object A: T\r\n";
  const auto add = [&](int32_t n) {
    form.Prop("V").Int(n);
    expected += "  V = " + std::to_string(n) + "\r\n";
  };
  for (int32_t n = -100000; n <= 100000; ++n) add(n);
  for (int32_t n : {INT32_MIN, INT32_MIN + 1, -999999999, 999999999, INT32_MAX}) add(n);
  const auto result = ConvertStream(form.End().End().Stream());
  ASSERT_EQ(result.ErrorMessage, "");
  ASSERT_EQ(result.Text, expected + "end\r\n");
}

// A property line and its text worked out from the rules; "\n" in the text stands for a line
// break inside the value, indented one level deeper than the line.
struct LineCase {
  std::string Name;
  Form Value;
  std::string Text;
};

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// The lines written straight into the writer (short names, integers, identifiers, sets, strings
// of one segment without codes) and those just past each limit, which take the plain way.
std::vector<LineCase> LineCases() {
  const std::string s64(64, 's');
  const std::string n60(60, 'n');
  std::vector<LineCase> cases = {
      {"L", Form().Int8(-128), "-128"},
      {"Top", Form().Int16(-32768), "-32768"},
      {"Width", Form().Int32(INT32_MIN), "-2147483648"},
      {"W", Form().Int32(INT32_MAX), "2147483647"},
      {"H", Form().Int8(0), "0"},
      {std::string(32, 'a'), Form().Int16(1000), "1000"},
      {std::string(33, 'b'), Form().Int8(2), "2"},
      {std::string(64, 'c'), Form().Ident(std::string(32, 'x')), std::string(32, 'x')},
      {std::string(65, 'd'), Form().Ident("x"), "x"},
      {std::string(255, 'e'), Form().True(), "True"},
      {"Color", Form().Ident("clBtnFace"), "clBtnFace"},
      {"I0", Form().Ident(""), ""},
      {"I33", Form().Ident(std::string(33, 'i')), std::string(33, 'i')},
      {"I64", Form().Ident(std::string(64, 'j')), std::string(64, 'j')},
      {"I65", Form().Ident(std::string(65, 'k')), std::string(65, 'k')},
      {"HighIdent", Form().Byte(0x87).Name("alClient"), "alClient"},
      {"F", Form().False(), "False"},
      {"T", Form().True(), "True"},
      {"Nil", Form().Nil(), "nil"},
      {"Null", Form().Null(), "Null"},
      {"HighFalse", Form().Byte(0x88), "False"},
      {"HighTrue", Form().Byte(0x89), "True"},
      {"HighNil", Form().Byte(0x8D), "nil"},
      {"HighNull", Form().Byte(0x80), "Null"},
      {"S0", Form().String(""), "''"},
      {"S1", Form().String("T"), "'T'"},
      {"S64", Form().String(s64), "'" + s64 + "'"},
      {"S65", Form().String(s64 + "z"), "\n'" + s64 + "' +\n'z'"},
      {"Apostrophe", Form().String("it's"), "'it'#39's'"},
      {"S16", Form().String(std::string(16, 'p')), "'" + std::string(16, 'p') + "'"},
      {"S16Code", Form().String(std::string(15, 'p') + "'"), "'" + std::string(15, 'p') + "'#39"},
      {"S17Code", Form().String(std::string(16, 'p') + "\x1F"),
       "'" + std::string(16, 'p') + "'#31"},
      {"S15Code", Form().String("\x01" + std::string(14, 'p')), "#1'" + std::string(14, 'p') + "'"},
      {"S33Code", Form().String(std::string(32, 'p') + "\n"), "'" + std::string(32, 'p') + "'#10"},
      {"Tab", Form().String("a\tb"), "'a'#9'b'"},
      {"Ansi", Form().String("caf\xE9"), "'caf\xE9'"},
      {"Set0", Form().Set({}), "[]"},
      {"Set1", Form().Set({"fsBold"}), "[fsBold]"},
      {"Set3", Form().Set({"akLeft", "akTop", "akRight"}), "[akLeft, akTop, akRight]"},
      {"HighSet", Form().Byte(0x8B).Name("a").Name("b").Byte(0), "[a, b]"},
      {"Set64", Form().Set({s64, "x"}), "[" + s64 + ", x]"},
      {"Set65", Form().Set({s64 + "z"}), "[" + s64 + "z]"},
      {"LongSet", Form().Set({n60, n60, n60, n60, n60, n60, n60, n60}),
       "[" + Repeat(n60 + ", ", 7) + n60 + "]"},
      {std::string(64, 'q'), Form().Set({n60, n60, n60, n60, n60, n60}),
       "[" + Repeat(n60 + ", ", 5) + n60 + "]"},
      {"List", Form().List().Int8(1).Ident("x").End(), "(\n1\nx)"},
      {"Wide", Form().WString(u"\u4E16"), "#19990"},
  };
  return cases;
}

std::string Indent(int32_t level) { return std::string(2 * static_cast<size_t>(level), ' '); }

// The lines' text at the given level of indentation.
std::string LinesText(const std::vector<LineCase>& cases, int32_t level) {
  std::string text;
  for (const auto& c : cases) {
    std::string value;
    for (char ch : c.Text) value += ch == '\n' ? "\r\n" + Indent(level + 1) : std::string(1, ch);
    text += Indent(level) + c.Name + " = " + value + "\r\n";
  }
  return text;
}

void AppendLines(Form& form, const std::vector<LineCase>& cases) {
  for (const auto& c : cases) {
    form.Prop(c.Name);
    form.Raw(std::string_view(reinterpret_cast<const char*>(c.Value.Stream().data()),
                              c.Value.Stream().size()));
  }
}

// Shallow lines are written straight into the writer, deep ones the plain way: at every depth
// each line has the text of the rules, and so have the header and end lines around them.
TEST(ObjectTree, WritesPropertyLinesAlikeAtEveryDepth) {
  const auto cases = LineCases();
  for (int32_t depth : {1, 2, 16, 17, 18, 40}) {
    SCOPED_TRACE(depth);
    Form form;
    form.Signature();
    std::string expected;
    for (int32_t level = 0; level < depth; ++level) {
      const std::string name = level % 2 ? std::string(64, 'o') : "Panel" + std::to_string(level);
      const std::string className = level % 3 ? "TPanel" : std::string(65, 'P');
      form.Object(className, level == 1 ? "" : name);
      if (level + 1 < depth) form.End();  // no properties but the innermost object's
      expected += Indent(level) + "object " + (level == 1 ? "" : name + ": ") + className + "\r\n";
    }
    AppendLines(form, cases);
    form.End();
    expected += LinesText(cases, depth);
    for (int32_t level = depth - 1; level >= 0; --level) {
      form.End();
      expected += Indent(level) + "end\r\n";
    }
    const auto result = ConvertStream(form.Stream());
    ASSERT_EQ(result.ErrorMessage, "");
    ASSERT_EQ(result.Text, expected);
  }
}

// The root's header and `lines` filler lines "P = 7", then "Q = " and `xs` x's: what follows
// moves by four input bytes and nine text bytes per line, and by one of each per x.
Form Filled(int64_t lines, int64_t xs, std::string& text) {
  Form form;
  form.Signature().Object("TForm1", "Form1");
  text = "object Form1: TForm1\r\n";
  for (int64_t i = 0; i < lines; ++i) {
    form.Prop("P").Int8(7);
    text += "  P = 7\r\n";
  }
  const std::string x(static_cast<size_t>(xs), 'x');
  form.Prop("Q").Ident(x);
  text += "  Q = " + x + "\r\n";
  return form;
}

// The lines of every kind, then children that follow one another: without children, with a
// prefix byte, without a name, with children of their own; and the ends. Its stream and its
// text, made once.
struct Block {
  Form Stream;
  std::string Text;
};
const Block& LinesBlock() {
  static const Block block = [] {
    Block b;
    const auto cases = LineCases();
    AppendLines(b.Stream, cases);
    b.Text = LinesText(cases, 1);
    b.Stream.End().Object("TButton", "Button1").Prop("Left").Int16(300).End().End();
    b.Text += "  object Button1: TButton\r\n    Left = 300\r\n  end\r\n";
    b.Stream.Object("TButton", "Button2").Prop("Caption").String("OK").End().End();
    b.Text += "  object Button2: TButton\r\n    Caption = 'OK'\r\n  end\r\n";
    b.Stream.Prefix(hfInherited, 3).Object("TEdit", "Edit1").Prop("Top").Int8(8).End().End();
    b.Text += "  inherited Edit1: TEdit [3]\r\n    Top = 8\r\n  end\r\n";
    b.Stream.Object("TTimer", "").End().End();
    b.Text += "  object TTimer\r\n  end\r\n";
    b.Stream.Object("TPanel", "Panel1").Prop("Align").Ident("alTop").End();
    b.Stream.Object("TLabel", "Label1").Prop("Tag").Int8(1).End().End();
    b.Stream.Object("TLabel", "Label2").End().End().End();
    b.Text +=
        "  object Panel1: TPanel\r\n    Align = alTop\r\n    object Label1: TLabel\r\n"
        "      Tag = 1\r\n    end\r\n    object Label2: TLabel\r\n    end\r\n  end\r\n";
    b.Stream.Object("TButton", "Button3").Prop("Default").True().End().End();
    b.Text += "  object Button3: TButton\r\n    Default = True\r\n  end\r\n";
    b.Stream.End().End();
    b.Text += "end\r\n";
    return b;
  }();
  return block;
}

// The filler and the block behind it.
std::vector<uint8_t> FilledBlock(int64_t lines, int64_t xs, std::string& text) {
  std::vector<uint8_t> bytes = Filled(lines, xs, text).Stream();
  const auto& block = LinesBlock();
  bytes.insert(bytes.end(), block.Stream.Stream().begin(), block.Stream.Stream().end());
  text += block.Text;
  return bytes;
}

// Where the reader's buffer holds a line whole it is written in place, else the plain way: with
// the buffer's end at every place of the lines, header and end lines, the text is the same.
TEST(ObjectTree, WritesLinesAlikeWhereverTheReadersBufferEnds) {
  std::string unused;
  const auto before = static_cast<int64_t>(Filled(0, 0, unused).Stream().size());
  const auto blockSize = static_cast<int64_t>(LinesBlock().Stream.Stream().size());
  for (int64_t cut = 0; cut <= blockSize; ++cut) {
    SCOPED_TRACE(cut);
    const int64_t fill = FilerBufferSize - cut - before;
    std::string expected;
    const auto bytes = FilledBlock(fill / 4, fill % 4, expected);
    const auto result = ConvertStream(bytes);
    ASSERT_EQ(result.ErrorMessage, "");
    ASSERT_EQ(result.Text, expected);
  }
}

// Lines written in place may run past the end of the writer's buffer: with that end at every
// place of every line, the text is the same and still reaches the stream in blocks of 4096 bytes.
TEST(ObjectTree, WritesLinesAlikeWhereverTheWritersBufferEnds) {
  std::string fillerText;
  Filled(0, 0, fillerText);
  const auto before = static_cast<int64_t>(fillerText.size());
  for (int64_t cut = 0; cut < static_cast<int64_t>(LinesBlock().Text.size()); ++cut) {
    SCOPED_TRACE(cut);
    const int64_t fill = FilerBufferSize - cut - before;
    std::string expected;
    TMemoryStream input = MemoryStreamOf(FilledBlock(fill / 9, fill % 9, expected));
    RecordingStream recording;
    BinaryFormToText(input, recording);
    ASSERT_EQ(recording.writes,
              (std::vector<int32_t>{4096, static_cast<int32_t>(expected.size()) - 4096}));
    input.Seek(-input.Position());
    TMemoryStream output;
    BinaryFormToText(input, output);
    ASSERT_EQ(std::string(output.Bytes().begin(), output.Bytes().end()), expected);
  }
}

}  // namespace
}  // namespace quillon
