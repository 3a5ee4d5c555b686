#include "convert/string_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "convert/errors.h"
#include "convert/process_facts.h"
#include "tests/support/form_builder.h"
#include "tests/support/property_cases.h"

namespace quillon {
namespace {

using namespace test;  // the builder and the case tables

const std::string x63(63, 'x');
const std::string x64(64, 'x');

// The builder chains below are laid out as the stream nests.
// clang-format off

TEST(EmitString, WritesRunsCodesAndSegments) {
  const std::string aToJ70 = Repeat("abcdefghij", 7);
  const std::string text300 = Repeat("abcdefghij", 30);
  ExpectConversions({
      {"apostrophe", Root().Prop("Caption").String("It's").End().End().Stream(),
       RootText({"  Caption = 'It'#39's'"})},
      {"line break", Root().Prop("Hint").String("Yes\r\nNo").End().End().Stream(),
       RootText({"  Hint = 'Yes'#13#10'No'"})},
      {"leading code", Root().Prop("Text").String("\tA").End().End().Stream(),
       RootText({"  Text = #9'A'"})},
      {"apostrophes only", Root().Prop("Text").String("''").End().End().Stream(),
       RootText({"  Text = #39#39"})},
      {"empty kinds",
       Root().Prop("A").String("").Prop("B").LString("").Prop("C").WString(u"")
             .End().End().Stream(),
       RootText({"  A = ''", "  B = ''", "  C = ''"})},
      {"bytes 127 to 255 raw", Root().Prop("Text").String("\x7F\x80\xE9\xFF").End().End().Stream(),
       RootText({"  Text = '\x7F\x80\xE9\xFF'"})},
      {"70 characters", Root().Prop("Caption").String(aToJ70).End().End().Stream(),
       RootText({"  Caption = ",
                 "    'abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcd' +",
                 "    'efghij'"})},
      {"code ends a segment", Root().Prop("Caption").String(x63 + "\r\nyz").End().End().Stream(),
       RootText({"  Caption = ", "    '" + x63 + "'#13 +", "    #10'yz'"})},
      {"64 plain stay on the line", Root().Prop("Caption").String(x64).End().End().Stream(),
       RootText({"  Caption = '" + x64 + "'"})},
      {"65 plain", Root().Prop("Caption").String(x64 + "y").End().End().Stream(),
       RootText({"  Caption = ", "    '" + x64 + "' +", "    'y'"})},
      {"128 plain", Root().Prop("Caption").String(x64 + x64).End().End().Stream(),
       RootText({"  Caption = ", "    '" + x64 + "' +", "    '" + x64 + "'"})},
      {"codes only", Root().Prop("Lines").String(std::string(65, '\r')).End().End().Stream(),
       RootText({"  Lines = ", "    " + Repeat("#13", 64) + " +", "    #13"})},
      {"segment begins with a code", Root().Prop("Caption").String(x64 + "'").End().End().Stream(),
       RootText({"  Caption = ", "    '" + x64 + "' +", "    #39"})},
      {"long string of 300 bytes", Root().Prop("Caption").LString(text300).End().End().Stream(),
       RootText({"  Caption = ", "    '" + text300.substr(0, 64) + "' +",
                 "    '" + text300.substr(64, 64) + "' +",
                 "    '" + text300.substr(128, 64) + "' +",
                 "    '" + text300.substr(192, 64) + "' +", "    '" + text300.substr(256) + "'"})},
      {"nested object indents one level more",
       Root().End()
             .Object("TPanel", "Panel1").Prop("Caption").String(x64 + "y").End().End()
             .End().Stream(),
       Lines({"object Form1: TForm1", "  object Panel1: TPanel",
              "    Caption = ", "      '" + x64 + "' +", "      'y'", "  end", "end"})},
  });
}

TEST(EmitWideString, WritesUnitsUpTo255RawAndCodesAbove) {
  ExpectConversions({
      {"code above 255", Root().Prop("Caption").WString(u"Hi \u263A").End().End().Stream(),
       RootText({"  Caption = 'Hi '#9786"})},
      {"codes of three to five digits",
       Root().Prop("Caption").WString(u"\u0100\u03E7\u03E8\u270F\u2710\uFFFF").End().End().Stream(),
       RootText({"  Caption = #256#999#1000#9999#10000#65535"})},
      {"surrogate pair", Root().Prop("Caption").WString(u"A\U0001F600").End().End().Stream(),
       RootText({"  Caption = 'A'#55357#56832"})},
      {"units 128 to 255 as single bytes",
       Root().Prop("Caption").WString(u"Caf\u00E9\u0080\u00FF").End().End().Stream(),
       RootText({"  Caption = 'Caf\xE9\x80\xFF'"})},
      {"ASCII as the byte string", Root().Prop("Hint").WString(u"It's\r\n").End().End().Stream(),
       RootText({"  Hint = 'It'#39's'#13#10"})},
      {"long with codes",
       Root().Prop("Caption").WString(std::u16string(63, u'x') + u"\u0416\u0416y")
             .End().End().Stream(),
       RootText({"  Caption = ", "    '" + x63 + "'#1046 +", "    #1046'y'"})},
  });
}

// clang-format on

// Bytes are classified eight at a time; every byte value at every place in such a group and in
// the bytes after the last whole group must still be told apart exactly.
TEST(EmitString, TellsEveryByteValueApartWhereverItStands) {
  for (int code = 0; code < 256; ++code) {
    const bool plain = code >= 32 && code != 39;
    for (size_t place = 0; place < 19; ++place) {
      std::string text(19, 'x');
      text[place] = static_cast<char>(code);
      const std::string before = text.substr(0, place);
      const std::string after = text.substr(place + 1);
      const std::string quotedBefore = before.empty() ? "" : "'" + before + "'";
      const std::string quotedAfter = after.empty() ? "" : "'" + after + "'";
      const std::string expected =
          plain ? "'" + text + "'" : quotedBefore + "#" + std::to_string(code) + quotedAfter;
      const auto result = ConvertStream(Root().Prop("P").String(text).End().End().Stream());
      if (result.Text != RootText({"  P = " + expected})) {
        ADD_FAILURE() << "byte " << code << " at " << place << ": " << result.Text;
      }
    }
  }
}

// Each segment is read through a copy whose size classes differ for the rest of a string;
// every length must come out whole, in segments of 64 from the start.
TEST(EmitString, WritesPlainStringsOfEveryLength) {
  for (size_t length = 1; length <= 200; ++length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text.push_back(static_cast<char>('!' + (i * 7) % 90));
    if (text.find('\'') != std::string::npos) std::replace(text.begin(), text.end(), '\'', '~');
    std::string expected = "object Form1: TForm1\r\n  P = ";
    if (length <= 64) {
      expected += "'" + text + "'\r\n";
    } else {
      for (size_t start = 0; start < length; start += 64) {
        expected += "\r\n    '" + text.substr(start, 64) + "'" + (start + 64 < length ? " +" : "");
      }
      expected += "\r\n";
    }
    expected += "end\r\n";
    const auto result = ConvertStream(Root().Prop("P").LString(text).End().End().Stream());
    if (result.Text != expected) ADD_FAILURE() << "length " << length << ": " << result.Text;
  }
}

// The quoted text of characters by the rules, for a string held to a single line's segment
// or split into segments of 64 on lines of their own; codes are the units below 32, the
// apostrophe and those above `plainLimit`.
// A first segment cut back before a trail byte holds `first` characters.
template <class Char>
std::string QuotedByTheRules(std::basic_string_view<Char> text, uint32_t plainLimit,
                             const std::string& indent, size_t first = 64) {
  std::string quoted;
  const bool ownLines = text.size() > 64;
  for (size_t start = 0, size = first; start < text.size(); start += size, size = 64) {
    if (ownLines) quoted += "\r\n" + indent;
    bool inRun = false;
    for (const Char c : text.substr(start, size)) {
      const auto code = static_cast<uint32_t>(std::make_unsigned_t<Char>(c));
      const bool isCode = code < 32 || code == '\'' || code > plainLimit;
      if (isCode == inRun) quoted += '\'';
      inRun = !isCode;
      if (isCode) {
        quoted.append(1, '#').append(std::to_string(code));
      } else {
        quoted.push_back(static_cast<char>(code));
      }
    }
    if (inRun) quoted += '\'';
    if (start + size < text.size()) quoted += " +";
  }
  return quoted;
}

// Segment lines are assembled in the writer's buffer where it has room for the longest, else
// apart and copied: shifted by a first line of every length, lines of runs and codes meet the
// end of the buffer at every place and both ways write them alike.
TEST(EmitString, WritesSegmentLinesAlikeWhereverTheWritersBufferEnds) {
  std::string bytes;
  std::u16string units;
  for (size_t i = 0; bytes.size() < 5000; ++i) {
    static constexpr std::string_view Pieces[] = {"text ", "it's ", "\t", "\r\n", "''", "\xE9"};
    bytes += Pieces[(i * 7 + i / 3) % 6];
    bytes.append(i % 11, 'w');
  }
  for (size_t i = 0; units.size() < 5000; ++i) {
    units += (i % 5 == 0) ? u"\u263A\u00E9" : (i % 3 == 0) ? u"it's " : u"text\t";
  }
  const std::string quotedBytes = QuotedByTheRules<char>(bytes, 255, "    ");
  const std::string quotedUnits = QuotedByTheRules<char16_t>(units, 255, "    ");
  for (size_t pad = 0; pad <= 100; ++pad) {
    SCOPED_TRACE(pad);
    const auto result = ConvertStream(Root()
                                          .Prop("Pad")
                                          .Ident(std::string(pad, 'p'))
                                          .Prop("Bytes")
                                          .LString(bytes)
                                          .Prop("Units")
                                          .WString(units)
                                          .Prop("Again")
                                          .LString(bytes)
                                          .End()
                                          .End()
                                          .Stream());
    ASSERT_EQ(result.ErrorMessage, "");
    ASSERT_EQ(result.Text, RootText({"  Pad = " + std::string(pad, 'p'), "  Bytes = " + quotedBytes,
                                     "  Units = " + quotedUnits, "  Again = " + quotedBytes}));
  }
}

// A list's byte strings are written one after the other in place while they lie whole in the
// reader's buffer, and the plain way takes the others. Shifted by a first line of every length,
// items of every kind of length meet the end of the reader's and the writer's buffer at every
// place and between them, and come out as the rules have them; other items stop the run.
TEST(EmitString, WritesListItemsAlikeWhereverTheBuffersEnd) {
  static constexpr std::string_view Pieces[] = {"it's ", "text ", "\t", "\r\n", "\xE9", "''"};
  std::vector<std::string> items = {"", x64, x64 + "y", std::string(300, '\r'), x63 + "'"};
  for (size_t i = 0; i < 60; ++i) {
    std::string item;
    for (size_t j = 0; item.size() < (i * 37) % 290; ++j) item += Pieces[(i + j * 5) % 6];
    items.push_back(item);
  }
  for (size_t pad = 0; pad <= 150; ++pad) {
    SCOPED_TRACE(pad);
    Form form = Root();
    form.Prop("Pad").Ident(std::string(pad, 'p')).Prop("Lines").List();
    std::string expected = "  Lines = (";
    for (size_t i = 0; i < items.size(); ++i) {
      const std::string& item = items[i];
      item.size() > 255 || i % 3 == 0 ? form.LString(item) : form.String(item);
      expected += "\r\n    " + (item.empty() ? "''" : QuotedByTheRules<char>(item, 255, "      "));
      if (i % 17 == 5) {
        form.Int(7).WString(u"w");
        expected += "\r\n    7\r\n    'w'";
      }
    }
    const auto result = ConvertStream(form.End().End().End().Stream());
    ASSERT_EQ(result.ErrorMessage, "");
    ASSERT_EQ(result.Text, RootText({"  Pad = " + std::string(pad, 'p'), expected + ")"}));
  }
}

// A segment's codes are looked for while the segment before it is written: a code of each kind
// at every place of a string of three segments, as a property and as a list's item, comes out
// where the rules put it.
TEST(EmitString, WritesACodeOfEachKindAtEveryPlaceOfEverySegment) {
  for (const char code : {'\0', '\t', '\r', '\x1F', '\''}) {
    for (size_t place = 0; place < 150; ++place) {
      std::string text(150, 'x');
      text[place] = code;
      const auto result = ConvertStream(
          Root().Prop("P").String(text).Prop("L").List().LString(text).End().End().End().Stream());
      const std::string expected =
          RootText({"  P = " + QuotedByTheRules<char>(text, 255, "    "),
                    "  L = (\r\n    " + QuotedByTheRules<char>(text, 255, "      ") + ")"});
      if (result.Text != expected) {
        ADD_FAILURE() << "code " << int{code} << " at " << place << ": " << result.Text;
      }
    }
  }
}

// Both ways of finding codes mark exactly the bytes below 32 and the apostrophe, whatever
// stands beside them, and nothing behind the count.
TEST(CodeMask, MarksExactlyTheBytesWrittenAsCodes) {
  const auto isCode = [](uint8_t byte) { return byte < 32 || byte == '\''; };
  for (const auto mask : {&CodeMask, &PortableCodeMask}) {
    for (const char background : {'x', '\t', '\'', ' ', '\x80', '\xFF', '\0'}) {
      for (int code = 0; code < 256; ++code) {
        for (size_t place = 0; place < 64; ++place) {
          std::array<char, 64> block;
          block.fill(background);
          block[place] = static_cast<char>(code);
          uint64_t expected = 0;
          for (size_t i = 0; i < 64; ++i) {
            expected |= static_cast<uint64_t>(isCode(static_cast<uint8_t>(block[i]))) << i;
          }
          if (mask(block.data(), 64) != expected) {
            ADD_FAILURE() << (mask == &CodeMask ? "CodeMask" : "PortableCodeMask") << ": byte "
                          << code << " at " << place << " among " << int{background};
          }
        }
      }
    }
    std::array<char, 64> controls;
    controls.fill('\r');
    for (size_t count = 0; count <= 64; ++count) {
      SCOPED_TRACE(count);
      EXPECT_EQ(mask(controls.data(), count),
                count == 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1);
    }
  }
}

// Down to a depth the line break before a segment is assembled with the segment's own text, and
// a list's string items are written in place; below it the break is written on its own and the
// items the plain way. All give the same lines.
TEST(EmitString, BreaksSegmentsAtAnyIndentation) {
  for (int depth : {30, 31, 32, 33, 40}) {
    SCOPED_TRACE(depth);
    // Each object's properties end where its child begins; the innermost one holds the strings.
    Form form = Root();
    for (int level = 1; level < depth; ++level) form.End().Object("TPanel", "P");
    form.Prop("Caption").String(x64 + "y").Prop("Lines").List().String(x64 + "y").String("z");
    form.End().End();
    std::vector<std::string> lines = {"object Form1: TForm1"};
    for (int level = 1; level < depth; ++level) {
      lines.push_back(std::string(2 * static_cast<size_t>(level), ' ') + "object P: TPanel");
    }
    const std::string indent(2 * static_cast<size_t>(depth), ' ');
    lines.push_back(indent + "Caption = ");
    lines.push_back(indent + "  '" + x64 + "' +");
    lines.push_back(indent + "  'y'");
    lines.push_back(indent + "Lines = (");
    lines.push_back(indent + "  ");
    lines.push_back(indent + "    '" + x64 + "' +");
    lines.push_back(indent + "    'y'");
    lines.push_back(indent + "  'z')");
    for (int level = depth - 1; level >= 0; --level) {
      form.End();
      lines.push_back(std::string(2 * static_cast<size_t>(level), ' ') + "end");
    }
    std::string expected;
    for (const auto& line : lines) expected += line + "\r\n";
    const auto result = ConvertStream(form.Stream());
    EXPECT_EQ(result.ErrorMessage, "");
    EXPECT_EQ(result.Text, expected);
  }
}

TEST(EmitString, FailsOnAWrongTagOrInputCutShort) {
  struct Failure {
    const char* Name;
    std::vector<uint8_t> Input;
    std::string Message;
  };
  const std::string written = Lines({"object Form1: TForm1"}) + "  Caption = ";
  const std::vector<Failure> failures = {
      {"svString with the high bit", Root().Prop("Caption").Byte(0x86).Name("ab").Stream(),
       "Invalid property value"},
      {"svLString with the high bit",
       Root().Prop("Caption").Byte(0x8C).Int32Raw(2).Raw("ab").Stream(), "Invalid property value"},
      {"svWString with the high bit",
       Root().Prop("Caption").Byte(0x92).Int32Raw(1).Raw("a").Stream(), "Invalid property value"},
      {"svString cut short", Root().Prop("Caption").Byte(svString).Byte(5).Raw("abc").Stream(),
       "Stream read error"},
      {"svLString cut short",
       Root().Prop("Caption").Byte(svLString).Int32Raw(100).Raw("abc").Stream(),
       "Stream read error"},
      {"svLString length cut short", Root().Prop("Caption").Byte(svLString).Bytes({1, 0}).Stream(),
       "Stream read error"},
      {"svWString cut short",
       Root().Prop("Caption").Byte(svWString).Int32Raw(3).Raw(std::string_view("a\0b", 3)).Stream(),
       "Stream read error"},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.Name);
    const auto result = ConvertStream(f.Input);
    EXPECT_EQ(result.ErrorClass, "EReadError");
    EXPECT_EQ(result.ErrorMessage, f.Message);
    EXPECT_EQ(result.Text, written);
  }
}

TEST(EmitString, RestoresTheIndentLevelWhenTheInputEndsInside) {
  TMemoryStream input;
  const auto bytes = Form().Byte(svLString).Int32Raw(70).Raw(x64).Stream();
  input.SetSize(static_cast<int64_t>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), input.Bytes().begin());
  TMemoryStream output;
  TReader reader(input, FilerBufferSize);
  TWriter writer(output, FilerBufferSize);
  ConversionState state{reader, writer};
  state.IndentLevel = 3;
  EXPECT_THROW(EmitString(state), EReadError);
  EXPECT_EQ(state.IndentLevel, 3);
}

TEST(Conversion, WritesTheMainFormExample) {
  const std::vector<uint8_t> stream = {
      0x54, 0x50, 0x46, 0x30, 0x09, 0x54, 0x4D, 0x61, 0x69, 0x6E, 0x46, 0x6F, 0x72, 0x6D, 0x08,
      0x4D, 0x61, 0x69, 0x6E, 0x46, 0x6F, 0x72, 0x6D, 0x04, 0x4C, 0x65, 0x66, 0x74, 0x02, 0x3C,
      0x05, 0x57, 0x69, 0x64, 0x74, 0x68, 0x03, 0xDC, 0x01, 0x05, 0x43, 0x6F, 0x6C, 0x6F, 0x72,
      0x07, 0x09, 0x63, 0x6C, 0x42, 0x74, 0x6E, 0x46, 0x61, 0x63, 0x65, 0x0E, 0x4F, 0x6C, 0x64,
      0x43, 0x72, 0x65, 0x61, 0x74, 0x65, 0x4F, 0x72, 0x64, 0x65, 0x72, 0x08, 0x00, 0x09, 0x54,
      0x47, 0x72, 0x6F, 0x75, 0x70, 0x42, 0x6F, 0x78, 0x07, 0x67, 0x62, 0x4E, 0x61, 0x6D, 0x65,
      0x73, 0x07, 0x43, 0x61, 0x70, 0x74, 0x69, 0x6F, 0x6E, 0x06, 0x05, 0x46, 0x69, 0x6C, 0x65,
      0x73, 0x08, 0x54, 0x61, 0x62, 0x4F, 0x72, 0x64, 0x65, 0x72, 0x02, 0x00, 0x00, 0x00, 0x00,
  };
  auto resource = test::ResourceHeader("TMAINFORM", static_cast<uint32_t>(stream.size()));
  resource.insert(resource.end(), stream.begin(), stream.end());
  const auto result = test::ConvertResource(resource);
  EXPECT_EQ(result.ErrorClass, "");
  EXPECT_EQ(result.Text,
            Lines({"object MainForm: TMainForm", "  Left = 60", "  Width = 476",
                   "  Color = clBtnFace", "  OldCreateOrder = False", "  object gbNames: TGroupBox",
                   "    Caption = 'Files'", "    TabOrder = 0", "  end", "end"}));
}

// Sets the double-byte facts for one test and puts the process's own back afterwards.
class DoubleByte : public ::testing::Test {
 protected:
  void SetUp() override {
    DoubleByteSystem = true;
    LeadByteSet.reset();
    for (size_t b = 0x81; b <= 0x9F; ++b) LeadByteSet.set(b);
    for (size_t b = 0xE0; b <= 0xFC; ++b) LeadByteSet.set(b);
  }
  void TearDown() override {
    DoubleByteSystem = savedSystem_;
    LeadByteSet = savedSet_;
    WideToAnsi = savedConversion_;
  }

 private:
  bool savedSystem_ = DoubleByteSystem;
  LeadBytes savedSet_ = LeadByteSet;
  WideToAnsiFunction savedConversion_ = WideToAnsi;
};

// L is a lead byte, T a byte outside the lead set.
constexpr std::string_view L = "\x82";
constexpr std::string_view T = "\xA0";
const std::string a63(63, 'a');
const std::string a62(62, 'a');
const std::string LTb = std::string(L) + std::string(T) + "b";

TEST_F(DoubleByte, KeepsLeadAndTrailBytesTogetherAtACut) {
  ExpectConversions({
      {"cut moves back before the lead byte",
       Root().Prop("Caption").String(a63 + LTb).End().End().Stream(),
       RootText({"  Caption = ", "    '" + a63 + "' +", "    '" + LTb + "'"})},
      {"run cut back to nothing",
       Root().Prop("Caption").String(a62 + "\r" + LTb).End().End().Stream(),
       RootText({"  Caption = ", "    '" + a62 + "'#13'' +", "    '" + LTb + "'"})},
      {"zero byte at the cut is no trail byte",
       Root()
           .Prop("Caption")
           .String(a63 + std::string(L) + std::string("\0b", 2))
           .End()
           .End()
           .Stream(),
       RootText({"  Caption = ", "    '" + a63 + std::string(L) + "' +", "    #0'b'"})},
      {"a list's item", Root().Prop("Lines").List().String(a63 + LTb).End().End().End().Stream(),
       RootText({"  Lines = (", "    ", "      '" + a63 + "' +", "      '" + LTb + "')"})},
      {"two lead bytes before the cut",
       Root().Prop("Caption").String(a62 + "\x82\x82" + "bc").End().End().Stream(),
       RootText({"  Caption = ", "    '" + a62 + "\x82\x82' +", "    'bc'"})},
  });
}

TEST_F(DoubleByte, CutsAfterSixtyFourWithoutDoubleByteSupport) {
  DoubleByteSystem = false;
  ExpectConversions({
      {"no move", Root().Prop("Caption").String(a63 + LTb).End().End().Stream(),
       RootText({"  Caption = ", "    '" + a63 + std::string(L) + "' +",
                 "    '" + std::string(T) + "b'"})},
  });
}

// Behind a segment cut back before a trail byte the next one begins a character early, and its
// codes are looked for there, wherever they stand in the segments that follow.
TEST_F(DoubleByte, FindsTheCodesOfTheSegmentsBehindACutMovedBack) {
  for (size_t place = 65; place < 200; ++place) {
    std::string text = a63 + std::string(L) + std::string(T) + std::string(135, 'x');
    text[place] = place % 2 == 0 ? '\t' : '\'';
    const auto result = ConvertStream(
        Root().Prop("P").String(text).Prop("L").List().String(text).End().End().End().Stream());
    const std::string expected =
        RootText({"  P = " + QuotedByTheRules<char>(text, 255, "    ", 63),
                  "  L = (\r\n    " + QuotedByTheRules<char>(text, 255, "      ", 63) + ")"});
    if (result.Text != expected) ADD_FAILURE() << "code at " << place << ": " << result.Text;
  }
}

// One byte for units below 256, two (a lead and a trail byte) for every other unit.
std::string TwoBytesAbove255(std::u16string_view text) {
  std::string ansi;
  for (char16_t unit : text) {
    if (unit < 256) {
      ansi.push_back(static_cast<char>(unit));
    } else {
      ansi += "\x82\xA0";
    }
  }
  return ansi;
}

TEST_F(DoubleByte, AsksTheWideStringsAnsiTextAtTheCursorsPositionNumber) {
  WideToAnsi = TwoBytesAbove255;
  const std::u16string wideA63(63, u'a');
  const std::u16string wideA61(61, u'a');
  ExpectConversions({
      {"same as the byte string",
       Root().Prop("Caption").WString(wideA63 + u"\u0082\u00A0b").End().End().Stream(),
       RootText({"  Caption = ", "    '" + a63 + "' +", "    '" + LTb + "'"})},
      // The leading character takes two bytes in the ANSI text, so the lead unit 0x82 at
      // position 64 lies at byte 65 there: byte 65 is a lead byte, no trail, and no move back.
      {"position not mapped",
       Root().Prop("Caption").WString(u"\u3042" + wideA61 + u"a\u0082\u00A0b").End().End().Stream(),
       RootText({"  Caption = ", "    #12354'" + a62 + "\x82' +",
                 "    '\xA0"
                 "b'"})},
      // 64 units whose ANSI text is 65 bytes: the question at the cursor behind the last unit
      // finds a trail byte, so that unit moves onto a second line.
      {"trail byte behind the last unit",
       Root().Prop("Caption").WString(u"\u3042" + wideA61 + u"\u0082\u00A0").End().End().Stream(),
       RootText({"  Caption = #12354'" + std::string(61, 'a') + "\x82' +", "    '\xA0'"})},
  });
}

TEST_F(DoubleByte, ByteKindAtCountsTheLeadBytesBefore) {
  struct Kind {
    std::string Text;
    int64_t Position;
    ByteKind Expected;
  };
  const std::vector<Kind> kinds = {
      {"a\x82\xA0", 1, ByteKind::Single},
      {"a\x82\xA0", 2, ByteKind::Lead},
      {"a\x82\xA0", 3, ByteKind::Trail},
      {"\x82\x82\x82", 3, ByteKind::Lead},
      {"\x82\x82\x82", 2, ByteKind::Trail},
      {"\x82\x82"
       "a",
       3, ByteKind::Single},
      {"\x82"
       "a",
       2, ByteKind::Trail},
      {std::string("\x82\0", 2), 2, ByteKind::Single},
      {"\x82", 2, ByteKind::Single},
      {"\x82", 0, ByteKind::Single},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(testing::Message() << k.Position << " in " << testing::PrintToString(k.Text));
    EXPECT_EQ(ByteKindAt(k.Text, k.Position), k.Expected);
  }
  DoubleByteSystem = false;
  EXPECT_EQ(ByteKindAt("a\x82\xA0", 3), ByteKind::Single);
}

TEST_F(DoubleByte, ByteKindsAnswersAsByteKindAtWhateverOrderItIsAsked) {
  std::string text;
  for (int i = 0; i < 500; ++i) text += (i % 7 == 3 || i % 11 < 5) ? "\x82" : "a";
  ByteKinds kinds(text);
  for (int64_t position : {1, 2, 5, 5, 6, 40, 41, 120, 90, 91, 300, 301, 302, 499, 500, 501, 3}) {
    SCOPED_TRACE(position);
    EXPECT_EQ(kinds.At(position), ByteKindAt(text, position));
  }
}

}  // namespace
}  // namespace quillon
