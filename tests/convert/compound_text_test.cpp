/*
 * Builds form streams in memory, converts them and compares the whole resulting text, so a stray
 * space or line break fails a case as surely as a wrong value. A chain starts at Root(), adds
 * properties with their values and closes with two End() calls, the first for the root's
 * properties and the second for its child objects. Streams that break off or hold a wrong tag must
 * give the error and also the text written before it. Later tests stretch nesting depth and buffer
 * positions, and the last two call the hex conversion directly.
 */
#include "convert/compound_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "convert/reader.h"
#include "tests/support/form_builder.h"
#include "tests/support/property_cases.h"

namespace quillon {
namespace {

using namespace test;  // the builder and the case tables

// Each byte equals its index, so a lost, repeated or swapped byte shows up in the hex text. Values
// would start again at 0 after 255.
std::vector<uint8_t> Counting(int count) {
  std::vector<uint8_t> data(static_cast<size_t>(count));
  std::iota(data.begin(), data.end(), uint8_t{0});
  return data;
}

// The builder chains below are laid out as the stream nests, one value or item a line.
// clang-format off

TEST(EmitList, WritesItemsOnLinesOfTheirOwn) {
  // The closing bracket stays on the last item's line, and an empty list is just "()". A string of
  // 70 characters is cut after 64: both pieces go one level deeper than the item, which leaves the
  // item's own line holding nothing but its four spaces.
  ExpectConversions({
      {"strings, empty and nested",
       Root().Prop("Items.Strings").List().String("First").String("Second").End()
             .Prop("Empty").List().End()
             .Prop("Nested").List().Int(1).List().Int(2).Int(3).End().List().End().End()
             .End().End().Stream(),
       RootText({"  Items.Strings = (", "    'First'", "    'Second')", "  Empty = ()",
                 "  Nested = (", "    1", "    (", "      2", "      3)", "    ())"})},
      {"long string item",
       Root().Prop("Long").List().String(std::string(70, 'x')).End()
             .End().End().Stream(),
       RootText({"  Long = (", "    ", "      '" + std::string(64, 'x') + "' +",
                 "      'xxxxxx')"})},
      {"compound items open on the item's line",
       Root().Prop("Mixed").List()
                 .Set({"a", "b"})
                 .Binary({1, 2})
                 .Collection().Item().End().End()
                 .Ident("clRed")
             .End()
             .End().End().Stream(),
       RootText({"  Mixed = (", "    [a, b]", "    {0102}", "    <", "      item", "      end>",
                 "    clRed)"})},
  });
}

TEST(EmitSet, WritesNamesAsStored) {
  // Set names are joined with a comma and a space and are neither quoted nor escaped, unlike
  // strings: an apostrophe, comma or hash inside a name reaches the text unchanged.
  ExpectConversions({
      {"two names and none",
       Root().Prop("Anchors").Set({"akLeft", "akTop"})
             .Prop("Options").Set({})
             .End().End().Stream(),
       RootText({"  Anchors = [akLeft, akTop]", "  Options = []"})},
      {"one name of any characters",
       Root().Prop("Style").Set({"it's, #1"}).End().End().Stream(),
       RootText({"  Style = [it's, #1]"})},
  });
}

TEST(EmitCollection, WritesItemsWithTheirIndexAndProperties) {
  // An integer in front of an item becomes its index in square brackets; without one the item line
  // has no brackets. Indexes are signed at each width, so the single byte 0xFF gives [-1]. The
  // closing ">" joins the "end" of the last item, or follows "<" at once when there are no items.
  ExpectConversions({
      {"three items and an empty collection",
       Root().Prop("Columns").Collection()
                 .Item().Prop("Caption").String("Name").Prop("Width").Int(80).End()
                 .Int(5).Item().Prop("Caption").String("Size").End()
                 .Item().End()
             .End()
             .Prop("Panels").Collection().End()
             .End().End().Stream(),
       RootText({"  Columns = <", "    item", "      Caption = 'Name'", "      Width = 80",
                 "    end", "    item [5]", "      Caption = 'Size'", "    end", "    item",
                 "    end>", "  Panels = <>"})},
      {"indexes of each whole width",
       Root().Prop("Items").Collection()
                 .Byte(svInt8).Byte(0xFF).Item().End()
                 .Int16(-300).Item().End()
                 .Int32(70000).Item().End()
             .End()
             .End().End().Stream(),
       RootText({"  Items = <", "    item [-1]", "    end", "    item [-300]", "    end",
                 "    item [70000]", "    end>"})},
      {"nested collection and list",
       Root().Prop("Bands").Collection()
                 .Item()
                     .Prop("Lines").List().String("a").End()
                     .Prop("Sub").Collection().Item().Prop("Tag").Int(1).End().End()
                 .End()
             .End()
             .End().End().Stream(),
       RootText({"  Bands = <", "    item", "      Lines = (", "        'a')", "      Sub = <",
                 "        item", "          Tag = 1", "        end>", "    end>"})},
  });
}

TEST(EmitBinary, WritesRowsOfThirtyTwoBytes) {
  // Up to 31 bytes stay on the property's line; from 32 on, the data starts on a line of its own.
  // 40 bytes make a row of 32 and one of 8, while exactly 32 make one row with the brace right
  // behind it and no empty row after. With a count of -5 the reader must go straight on to the
  // next property, which is why "Next" follows it.
  ExpectConversions({
      {"40, 3, 32 and no bytes",
       Root().Prop("Data").Binary(Counting(40))
             .Prop("Small").Binary({10, 255, 16})
             .Prop("Exact").Binary(std::vector<uint8_t>(32, 171))
             .Prop("None").Binary({})
             .End().End().Stream(),
       RootText({"  Data = {",
                 "    000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F",
                 "    2021222324252627}",
                 "  Small = {0AFF10}",
                 "  Exact = {",
                 "    ABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABAB}",
                 "  None = {}"})},
      {"31 bytes on the property line",
       Root().Prop("Data").Binary(std::vector<uint8_t>(31, 0x5A)).End().End().Stream(),
       RootText({"  Data = {" + Repeat("5A", 31) + "}"})},
      {"33 bytes",
       Root().Prop("Data").Binary(std::vector<uint8_t>(33, 0xC3)).End().End().Stream(),
       RootText({"  Data = {", "    " + Repeat("C3", 32), "    C3}"})},
      {"negative count takes no data",
       Root().Prop("Data").Byte(svBinary).Int32Raw(-5)
             .Prop("Next").Int(1)
             .End().End().Stream(),
       RootText({"  Data = {}", "  Next = 1"})},
  });
}

TEST(CompoundValues, FollowTheLowSevenBitsOfTheirTag) {
  // Masking with 0x7F turns 0x81 into 0x01, 0x8A into 0x0A, 0x8B into 0x0B and 0x8E into 0x0E, the
  // tags of a list, binary data, a set and a collection. Only the tag is masked: the data byte
  // 0xEE keeps its high bit. The empty name ends the set.
  ExpectConversions({
      {"high bit set",
       Root().Prop("L").Byte(0x81).Int(1).End()
             .Prop("B").Byte(0x8A).Int32Raw(1).Byte(0xEE)
             .Prop("S").Byte(0x8B).Name("x").Name("")
             .Prop("C").Byte(0x8E).Item().End().End()
             .End().End().Stream(),
       RootText({"  L = (", "    1)", "  B = {EE}", "  S = [x]", "  C = <", "    item",
                 "    end>"})},
  });
}

struct Failure {
  const char* Name;
  std::vector<uint8_t> Input;
  std::string Written;  // after the root's header line
  std::string Message;
};

// The text is compared whole, not by its beginning, so a converter that drops what it had written
// before the error, or adds a closing bracket after it, fails here.
void ExpectFailures(const std::vector<Failure>& failures) {
  for (const auto& f : failures) {
    SCOPED_TRACE(f.Name);
    const auto result = ConvertStream(f.Input);
    EXPECT_EQ(result.ErrorClass, "EReadError");
    EXPECT_EQ(result.ErrorMessage, f.Message);
    EXPECT_EQ(result.Text, Lines({"object Form1: TForm1"}) + f.Written);
  }
}

TEST(CompoundValues, FailAfterWritingWhatCameBefore) {
  const std::string row = "    000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F";
  const auto data40 = Counting(40);
  // A view into data40, which must outlive it. It holds 35 of the 40 bytes the stream announces.
  const std::string_view first35(reinterpret_cast<const char*>(data40.data()), 35);
  // The written part shows how far each value gets before its error. A list item's line break and
  // indentation are out before its string is read, but nothing of a bad string follows. Binary
  // data goes out by whole rows: with 35 of 40 bytes the first 32 appear, then the break for the
  // second row, and the 3 bytes left over do not. An item's line, with its index if it has one, is
  // complete before the tag behind it is checked, so "item [3]" appears although a string follows.
  ExpectFailures({
      {"list cut short",
       Root().Prop("Items").List().String("a").Stream(),
       "  Items = (\r\n    'a'", "Stream read error"},
      {"list string with a tag the plain way refuses",
       Root().Prop("Items").List().String("a").Byte(0x86).Name("b").End().End().End().Stream(),
       "  Items = (\r\n    'a'\r\n    ", "Invalid property value"},
      {"list string with a negative length",
       Root().Prop("Items").List().String("a").Byte(svLString).Int32Raw(-1).Raw("bc").Stream(),
       "  Items = (\r\n    'a'\r\n    ", "Invalid property value"},
      {"list string cut short",
       Root().Prop("Items").List().String("a").Byte(svLString).Int32Raw(9).Raw("bc").Stream(),
       "  Items = (\r\n    'a'\r\n    ", "Stream read error"},
      {"set cut short",
       Root().Prop("Anchors").Byte(svSet).Name("akLeft").Stream(),
       "  Anchors = [akLeft", "Stream read error"},
      {"collection cut short",
       Root().Prop("Columns").Collection().Item().Prop("Width").Int(80).Stream(),
       "  Columns = <\r\n    item\r\n      Width = 80\r\n", "Stream read error"},
      {"binary cut short",
       Root().Prop("Data").Byte(svBinary).Int32Raw(40).Raw(first35).Stream(),
       "  Data = {\r\n" + row + "\r\n    ", "Stream read error"},
      {"binary count beyond the input",
       Root().Prop("Data").Byte(svBinary).Int32Raw(INT32_MAX).Bytes({1, 2, 3}).Stream(),
       "  Data = {\r\n    ", "Stream read error"},
      {"item not opening with svList",
       Root().Prop("Columns").Collection().Int(3).String("x").End().End().Stream(),
       "  Columns = <\r\n    item [3]\r\n", "Invalid property value"},
      {"svInt64 is no index",
       Root().Prop("Columns").Collection().Int64(3).Item().End().End().Stream(),
       "  Columns = <\r\n    item\r\n", "Invalid property value"},
  });
}

// clang-format on

// Lists inside the root object, each one level deeper than the one before.
std::vector<uint8_t> NestedLists(int depth) {
  // Builder calls change the form itself, so the loops can ignore what they return. The second
  // loop closes the lists; the two End() calls at the return close the root.
  Form form = Root();
  form.Prop("Deep");
  for (int i = 0; i < depth; ++i) form.List();
  for (int i = 0; i < depth; ++i) form.End();
  return form.End().End().Stream();
}

// Collections whose one item holds the next collection.
std::vector<uint8_t> NestedCollections(int depth) {
  Form form = Root();
  form.Prop("Deep");
  for (int i = 0; i < depth; ++i) form.Collection().Item().Prop("Sub");
  // The innermost "Sub" needs a value too, since a property name must be followed by one.
  form.Int(0);
  // Two closings a level: one for the item's properties, one for the collection around it.
  for (int i = 0; i < depth; ++i) form.End().End();
  return form.End().End().Stream();
}

TEST(CompoundValues, RefuseNestingDeeperThanTheLimit) {
  // The root object is one level of nesting itself.
  for (auto nested : {NestedLists, NestedCollections}) {
    // The root takes one level, so MaxNestingDepth - 1 more is the deepest form accepted, and
    // MaxNestingDepth is the first depth refused. A depth of 100000 must end in the same orderly
    // error.
    const auto within = ConvertStream(nested(MaxNestingDepth - 1));
    EXPECT_EQ(within.ErrorMessage, "");
    for (int depth : {MaxNestingDepth, 100000}) {
      SCOPED_TRACE(depth);
      const auto beyond = ConvertStream(nested(depth));
      EXPECT_EQ(beyond.ErrorClass, "EReadError");
      EXPECT_EQ(beyond.ErrorMessage, "Form nesting too deep");
    }
  }
}

// The deepest indentation there is: a string's lines in the last of the collections nested as
// deep as allowed, one level for the root's properties, two for each collection (its items and
// their properties) and one for the string's own lines.
TEST(CompoundValues, IndentTheDeepestNestingInFull) {
  const int collections = MaxNestingDepth - 1;
  Form form = Root();
  form.Prop("Deep");
  for (int i = 0; i < collections; ++i) form.Collection().Item().Prop("Sub");
  // One character more than a line of text holds, so the string splits into 64 and 1 and has to go
  // on indented lines of its own.
  form.String(std::string(65, 'x'));
  for (int i = 0; i < collections; ++i) form.End().End();
  const auto result = ConvertStream(form.End().End().Stream());
  ASSERT_EQ(result.ErrorMessage, "");
  // Two spaces a level. With one collection this would be 2 * (2 + 2) = 8 spaces: "Deep" stands at
  // 2, its item at 4, "Sub" at 6 and the string's lines at 8.
  const std::string deepest(2 * (2 + 2 * static_cast<size_t>(collections)), ' ');
  // The line break in front pins the indentation to its exact width; without it, a line indented
  // too far would match as well.
  EXPECT_NE(result.Text.find("\r\n" + deepest + "'" + std::string(64, 'x') + "' +\r\n" + deepest +
                             "'x'\r\n"),
            std::string::npos);
  EXPECT_EQ(result.Text.find(deepest + "   "), std::string::npos);
}

// Full rows go from the reader's buffer straight into the writer's where both hold them whole,
// the plain way elsewhere: shifted by a first line of every length, the rows meet the end of
// either buffer at every place and both ways write them alike. The line break before a row is
// written in one of three ways by its depth, so the rows stand in objects nested to each.
TEST(EmitBinary, WritesRowsAlikeWhereverTheBuffersEndAndAtAnyDepth) {
  std::vector<uint8_t> data(3000);
  // 37 is odd, so each run of 256 bytes takes on all 256 values, and adding i / 256 makes each run
  // differ from the one before: data[0] is 0 and data[256] is 1. A row copied from the wrong place
  // therefore shows. 3000 bytes make 93 full rows and a last one of 24.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 37 + i / 256);
  // Rows at indentation levels 2, 7 and 8 (the breaks of at most and just over 16 bytes), and
  // 32 and 33 (the deepest break of fixed size and the first beyond it).
  for (const int depth : {1, 6, 7, 31, 32}) {
    SCOPED_TRACE(depth);
    const std::string indent(2 * static_cast<size_t>(depth), ' ');
    std::string rows;
    for (size_t i = 0; i < data.size(); ++i) {
      if (i % 32 == 0) rows += "\r\n" + indent + "  ";
      std::array<char, 3> pair{};
      // The expected digits come from snprintf rather than BytesToHex, so an error there cannot
      // hide on both sides of the comparison. The third char takes the terminating zero.
      std::snprintf(pair.data(), pair.size(), "%02X", data[i]);
      rows += pair.data();
    }
    // The longest row line, at depth 32, has 2 characters of line break, 66 of indentation and 64
    // digits, 132 in all, so 141 pads shift the text by more than one whole line.
    for (size_t pad = 0; pad <= 140; ++pad) {
      SCOPED_TRACE(pad);
      Form form = Root();
      std::string expected = "object Form1: TForm1\r\n";
      for (int level = 1; level < depth; ++level) {
        // A child object can only start once its parent's properties are closed, hence End()
        // before Object().
        form.End().Object("TPanel", "P");
        expected += std::string(2 * static_cast<size_t>(level), ' ') + "object P: TPanel\r\n";
      }
      // The identifier lengthens the stream and the text by the same number of bytes, moving the
      // rows in both. The second copy of the data starts further along and so meets the buffers at
      // other places.
      form.Prop("Pad").Ident(std::string(pad, 'p')).Prop("Data").Binary(data);
      form.Prop("Next").Binary(data).End();
      expected += indent + "Pad = " + std::string(pad, 'p') + "\r\n";
      expected += indent + "Data = {" + rows + "}\r\n" + indent + "Next = {" + rows + "}\r\n";
      // The innermost properties are already closed, so each End() here closes one object's list
      // of children, from the inside out, and gives one "end" line.
      for (int level = depth - 1; level >= 0; --level) {
        form.End();
        expected += std::string(2 * static_cast<size_t>(level), ' ') + "end\r\n";
      }
      const auto result = ConvertStream(form.Stream());
      ASSERT_EQ(result.ErrorMessage, "");
      ASSERT_EQ(result.Text, expected);
    }
  }
}

TEST(BytesToHex, WritesTwoUpperCaseDigitsPerByte) {
  const std::vector<uint8_t> bytes = {0x00, 0x0A, 0x9F, 0xF0, 0xFF};
  std::string text(10, '?');
  BytesToHex(bytes.data(), static_cast<int>(bytes.size()), text.data());
  EXPECT_EQ(text, "000A9FF0FF");
}

// Every byte value at every place within a group of four, and every length of a last group.
TEST(BytesToHex, WritesEveryByteValueWhereverItStands) {
  std::vector<uint8_t> bytes;
  for (int shift = 0; shift < 4; ++shift) {
    // Each block of 256 starts at a multiple of four, and the shift moves every value one place
    // back: 0x10 stands at place 0, 3, 2 and 1 of its group in the four blocks. The cast wraps
    // sums above 255 round to 0.
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<uint8_t>(i + shift));
  }
  // Both functions must give the same digits, so each goes through the same counts, including 0,
  // which must write nothing.
  for (const auto toHex : {BytesToHex, PortableBytesToHex}) {
    for (const size_t count : {bytes.size(), size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{5},
                               size_t{6}, size_t{7}, size_t{9}, size_t{15}, size_t{16}, size_t{17},
                               size_t{31}, size_t{32}, size_t{33}, size_t{48}}) {
      std::string expected;
      for (size_t i = 0; i < count; ++i) {
        std::array<char, 3> pair{};
        std::snprintf(pair.data(), pair.size(), "%02X", bytes[i]);
        expected += pair.data();
      }
      // One character more than the digits need: it must still be "?" afterwards, which catches a
      // group written past the end or a terminating zero.
      std::string text(2 * count + 1, '?');
      toHex(bytes.data(), static_cast<int>(count), text.data());
      EXPECT_EQ(text, expected + "?") << count;
    }
  }
}

}  // namespace
}  // namespace quillon
