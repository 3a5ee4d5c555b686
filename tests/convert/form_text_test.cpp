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

TMemoryStream StreamOf(const std::vector<uint8_t>& bytes) {
  TMemoryStream stream;
  stream.SetSize(static_cast<int64_t>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), stream.Bytes().begin());
  return stream;
}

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
    TMemoryStream input = StreamOf(FormOfTextSize(size));
    RecordingStream output;
    BinaryFormToText(input, output);
    ASSERT_EQ(output.Size(), size);
    for (size_t i = 0; i + 1 < output.writes.size(); ++i) EXPECT_EQ(output.writes[i], 4096);
    EXPECT_EQ(output.writes.back(), size % 4096 == 0 ? 4096 : size % 4096);
  }
}

TEST(TWriter, ReportsAStreamThatAcceptsTooLittle) {
  TMemoryStream input = StreamOf(FormOfTextSize(5000));
  RecordingStream output(4100);
  try {
    BinaryFormToText(input, output);
    FAIL() << "no failure";
  } catch (const EWriteError& error) {
    EXPECT_EQ(error.Message(), "Stream write error");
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
  TMemoryStream input = StreamOf(withTrailer.Resource());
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

// Property lines go into the writer in fixed-size pieces where it has room, the plain way near
// its end: shifted by a first line of every length, each line meets the end of the buffer at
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

}  // namespace
}  // namespace quillon
