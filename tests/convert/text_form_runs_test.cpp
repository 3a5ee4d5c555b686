// The parser's fast ways through long runs of the text (rows of binary data, quoted runs, byte
// strings), each held against its plain twin across the places where its blocks of sixteen and
// thirty-two bytes begin and end, and against bytes worked out by hand.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "convert/process_facts.h"
#include "convert/reader.h"
#include "convert/stream.h"
#include "convert/text_form/byte_sink.h"
#include "convert/text_form/byte_strings.h"
#include "convert/text_form/hex_pairs.h"
#include "convert/text_form/quoted_runs.h"
#include "convert/text_form/string_codes.h"
#include "convert/text_form/text_form.h"
#include "convert/text_form/text_scan.h"
#include "tests/support/form_builder.h"

namespace quillon {
namespace {

std::vector<uint8_t> BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> SinkBytes(const ByteSink& sink) {
  return {sink.Data(), sink.Data() + sink.Size()};
}

// Each decoder against the plain one: every byte at every place of a window of digits long
// enough for two blocks of thirty-two, and every count of pairs asked for up to the window.
TEST(HexPairs, EveryDecoderAgreesWithThePlainTwin) {
  const std::string digits =
      "0123456789abcdefABCDEF0123456789aBcDeF0123456789abcdefABCDEF0123456789aBcDeF0011";
  constexpr size_t Pairs = 40;
  for (size_t place = 0; place < 2 * Pairs; ++place) {
    for (int byte = 0; byte < 256; ++byte) {
      std::vector<uint8_t> text = BytesOf(digits);
      text[place] = static_cast<uint8_t>(byte);
      for (size_t pairs : {Pairs, place / 2, place / 2 + 1, size_t{17}}) {
        std::vector<uint8_t> plain(Pairs, 0), quick(Pairs, 0), words(Pairs, 0);
        const size_t decoded = DecodeHexPairsPlain(text.data(), pairs, plain.data());
        ASSERT_EQ(DecodeHexPairs(text.data(), pairs, quick.data()), decoded)
            << place << " " << byte << " " << pairs;
        ASSERT_EQ(DecodeHexPairsWords(text.data(), pairs, words.data()), decoded)
            << place << " " << byte << " " << pairs;
        // Not a byte beyond the decoded ones is written.
        ASSERT_EQ(quick, plain) << place << " " << byte << " " << pairs;
        ASSERT_EQ(words, plain) << place << " " << byte << " " << pairs;
      }
    }
  }
}

// Rows are decoded while every run of digits is whole pairs; the walk stops where the parser
// must look itself: at a lone digit (after the blanks before it), at anything else after a run,
// or at the end.
TEST(HexRows, DecodeWholeRowsAndStopWhereThePairsEnd) {
  struct Case {
    std::string Text;
    std::vector<uint8_t> Bytes;
    size_t Stop;
  };
  const std::string row(64, 'e');
  const std::vector<uint8_t> rowBytes(32, 0xEE);
  auto twoRows = rowBytes;
  twoRows.insert(twoRows.end(), rowBytes.begin(), rowBytes.end());
  const Case cases[] = {
      {"0aFf}", {0x0A, 0xFF}, 4},
      {row + "\r\n      " + row + "\r\n    }", twoRows, 136},
      {"AB\r\n  CD\tEF", {0xAB, 0xCD, 0xEF}, 11},
      {"AB CD E F}", {0xAB, 0xCD}, 6},  // a lone digit: after the blanks before it
      {"ABC}", {0xAB}, 2},              // a lone digit right after the pairs
      {"AB  }", {0xAB}, 2},             // the blanks before anything else are left
      {"AB  ", {0xAB}, 2},              // as are those before the end
      {"AB G0", {0xAB}, 2},
      {"}", {}, 0},
      {"", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    const std::vector<uint8_t> text = BytesOf(c.Text);
    ByteSink sink;
    sink.Put(0x55);  // the bytes go after what the sink holds
    const uint8_t* stop = DecodeHexRows(text.data(), text.data() + text.size(), sink);
    EXPECT_EQ(static_cast<size_t>(stop - text.data()), c.Stop);
    const std::vector<uint8_t> held = SinkBytes(sink);
    ASSERT_FALSE(held.empty());
    EXPECT_EQ(held[0], 0x55);
    EXPECT_EQ(std::vector<uint8_t>(held.begin() + 1, held.end()), c.Bytes);
  }
}

// A run of digits longer than one request of the sink goes on in the next, whole.
TEST(HexRows, RunLongerThanOneRequestIsDecodedWhole) {
  std::string text;
  for (int i = 0; i < 70000; ++i) text += "5a";
  text += "c}";
  const std::vector<uint8_t> bytes = BytesOf(text);
  ByteSink sink;
  const uint8_t* stop = DecodeHexRows(bytes.data(), bytes.data() + bytes.size(), sink);
  EXPECT_EQ(static_cast<size_t>(stop - bytes.data()), bytes.size() - 2);
  EXPECT_EQ(SinkBytes(sink), std::vector<uint8_t>(70000, 0x5A));
}

// Hexadecimal digits for the bytes from `first` on, in upper case or lower.
std::string HexOf(size_t count, size_t first, bool lower = false) {
  const char* digits = lower ? "0123456789abcdef" : "0123456789ABCDEF";
  std::string text;
  for (size_t i = first; i < first + count; ++i) {
    text += digits[(i >> 4) & 15];
    text += digits[i & 15];
  }
  return text;
}

// A walk's stop and the bytes it left in a sink that held one byte before.
struct Walked {
  size_t Stop;
  std::vector<uint8_t> Bytes;
  bool operator==(const Walked&) const = default;
};
using Walk = const uint8_t* (*)(const uint8_t*, const uint8_t*, ByteSink&);
Walked WalkOf(Walk walk, const std::vector<uint8_t>& text) {
  ByteSink sink;
  sink.Put(0x55);
  const uint8_t* stop = walk(text.data(), text.data() + text.size(), sink);
  return {static_cast<size_t>(stop - text.data()), SinkBytes(sink)};
}

// The walk that takes full rows whole, with SSE2 and without, against the plain one on rows laid
// out in many ways: Quillon's line end and indentation, a line feed alone, a tab, one blank, the
// longest run of blanks taken as a pattern and one more, rows shorter and longer than a full one,
// indentation that changes, mixed case. Each text with every byte at every place, and each ending
// at every place, must stop where the plain walk stops, having decoded the same bytes.
TEST(HexRows, FullRowsAgreeWithThePlainWalk) {
  const Walk walks[] = {DecodeHexRows, DecodeHexRowsWith<DecodeFullRowsWords, DecodeHexPairsWords>};
  const auto rows = [](const std::vector<std::string>& blanks, size_t pairs) {
    std::string text;
    for (size_t i = 0; i < blanks.size(); ++i)
      text += blanks[i] + HexOf(i + 1 == blanks.size() ? 19 : pairs, 32 * i, i % 2 == 1);
    return text + "}\r\nend\r\n";
  };
  const std::string deep = "\r\n" + std::string(29, ' '), deeper = deep + ' ';
  const std::string quillon = "\r\n      ";
  const std::string texts[] = {
      rows({quillon, quillon, quillon, quillon, quillon}, 32),
      rows({"\n  ", "\n  ", "\n  ", "\n  "}, 32),
      rows({"\r\n\t", "\r\n\t", "\r\n\t", "\r\n\t"}, 32),
      rows({" ", " ", " ", " "}, 32),
      rows({deep, deep, deep, deep}, 32),
      rows({deeper, deeper, deeper, deeper}, 32),
      rows({quillon, quillon, quillon, quillon}, 31),
      rows({quillon, quillon, quillon, quillon}, 33),
      rows({quillon, "\r\n    ", quillon, "\n      ", quillon}, 32),
  };
  for (const std::string& base : texts) {
    SCOPED_TRACE(testing::PrintToString(base));
    for (size_t place = 0; place < base.size(); ++place) {
      for (int byte = 0; byte < 256; ++byte) {
        std::vector<uint8_t> text = BytesOf(base);
        text[place] = static_cast<uint8_t>(byte);
        const Walked plain = WalkOf(DecodeHexRowsPlain, text);
        for (Walk walk : walks) ASSERT_EQ(WalkOf(walk, text), plain) << place << " " << byte;
      }
    }
    // The text cut at every place, so that its end meets each row; no byte is read behind it.
    for (size_t size = 0; size <= base.size(); ++size) {
      const std::vector<uint8_t> text = BytesOf(base.substr(0, size));
      const Walked plain = WalkOf(DecodeHexRowsPlain, text);
      for (Walk walk : walks) ASSERT_EQ(WalkOf(walk, text), plain) << size;
    }
  }
}

// Rows past one request of the sink: every byte from the bytes written, and the walk stopped
// after the last pair.
TEST(HexRows, RowsPastOneRequestAreDecodedWhole) {
  std::string text;
  std::vector<uint8_t> bytes;
  for (size_t row = 0; row < 3000; ++row) {
    text += "\r\n    " + HexOf(32, 32 * row, row % 3 == 0);
    for (size_t i = 0; i < 32; ++i) bytes.push_back(static_cast<uint8_t>(32 * row + i));
  }
  text += "}";
  const std::vector<uint8_t> digits = BytesOf(text);
  bytes.insert(bytes.begin(), 0x55);
  const Walked expected{digits.size() - 1, bytes};
  EXPECT_EQ(WalkOf(DecodeHexRows, digits), expected);
  EXPECT_EQ(WalkOf(DecodeHexRowsWith<DecodeFullRowsWords, DecodeHexPairsWords>, digits), expected);
  EXPECT_EQ(WalkOf(DecodeHexRowsPlain, digits), expected);
}

// Every byte at every place of a quoted run, from every start and with every room for out:
// each copy stops at the run's end the plain one finds with room enough, or once out has reached
// its limit before it, having copied the bytes it passed.
TEST(QuotedRun, CopiesAgreeWithTheirPlainTwin) {
  using Copy = const uint8_t* (*)(const uint8_t*, const uint8_t*, uint8_t*&, const uint8_t*);
  const Copy copies[] = {CopyQuotedRunPlain, CopyQuotedRunWords, CopyQuotedRun};
  const std::string run = "the form text converter it's quoted value, line and more text here";
  for (size_t place = 0; place < 40; ++place) {
    for (int byte = 0; byte < 256; ++byte) {
      std::vector<uint8_t> text = BytesOf(run);
      text[place] = static_cast<uint8_t>(byte);
      const uint8_t* end = text.data() + text.size();
      for (size_t start : {size_t{0}, size_t{3}, place}) {
        const uint8_t* from = text.data() + start;
        std::vector<uint8_t> whole(text.size() + 16);
        uint8_t* wholeOut = whole.data();
        const uint8_t* runEnd = CopyQuotedRunPlain(from, end, wholeOut, whole.data() + text.size());
        for (size_t room : {size_t{5}, size_t{16}, size_t{33}, size_t{100}}) {
          for (Copy copy : copies) {
            std::vector<uint8_t> out(room + 32, 0);
            uint8_t* at = out.data();
            const uint8_t* stop = copy(from, end, at, out.data() + room);
            const auto where = [&] {
              return testing::Message() << place << " " << byte << " " << start << " " << room;
            };
            ASSERT_LE(stop, runEnd) << where();
            ASSERT_TRUE(stop == runEnd || at >= out.data() + room) << where();
            ASSERT_EQ(at - out.data(), stop - from) << where();
            ASSERT_TRUE(std::equal(from, stop, out.data())) << where();
          }
        }
      }
    }
  }
}

// The stops of a block of runs and the count of a line's spaces against their plain twins, with
// every byte at every place.
TEST(QuotedRun, StopsAndSpacesAgreeWithTheirPlainTwins) {
  const std::string run =
      "the form text converter it's quoted value, line and more text, and a little more";
  for (size_t place = 0; place < 64; ++place) {
    for (int byte = 0; byte < 256; ++byte) {
      std::vector<uint8_t> text = BytesOf(run), spaces(16, ' ');
      text[place] = static_cast<uint8_t>(byte);
      spaces[place % 16] = static_cast<uint8_t>(byte);
      ASSERT_EQ(StopBits(text.data()), StopBitsPlain(text.data())) << place << " " << byte;
      ASSERT_EQ(StopBits<2>(text.data()), StopBitsPlain<2>(text.data())) << place << " " << byte;
      ASSERT_EQ(LeadingSpaces(spaces.data()), LeadingSpacesPlain(spaces.data()))
          << place << " " << byte;
    }
  }
}

// The apostrophes and control bytes of a block and the bytes of a joint against their plain
// twins, with every byte at every place; and the parity of the apostrophes below each place.
TEST(QuotedRun, BlockAndJointBitsAgreeWithTheirPlainTwins) {
  const std::string run =
      "the 'form' text #39 converter' +\r\n  'it''s quoted #9 value, line and more' +\n text";
  for (size_t place = 0; place < 64; ++place) {
    for (int byte = 0; byte < 256; ++byte) {
      std::vector<uint8_t> text = BytesOf(run);
      text[place] = static_cast<uint8_t>(byte);
      const QuoteBits plain = QuoteBitsPlain(text.data()), quick = QuoteBitsOf(text.data());
      ASSERT_EQ(quick.Quotes, plain.Quotes) << place << " " << byte;
      ASSERT_EQ(quick.Controls, plain.Controls) << place << " " << byte;
      for (size_t from : {size_t{0}, place % 16, size_t{29}, size_t{48}}) {
        const JointBits plainJoint = JointBitsPlain(text.data() + from);
        const JointBits quickJoint = JointBitsOf(text.data() + from);
        ASSERT_EQ(quickJoint.Code, plainJoint.Code) << place << " " << byte << " " << from;
        ASSERT_EQ(quickJoint.Line, plainJoint.Line) << place << " " << byte << " " << from;
        ASSERT_EQ(quickJoint.Lanes, plainJoint.Lanes) << place << " " << byte << " " << from;
        ASSERT_EQ(BlankBits(text.data() + from), BlankBitsPlain(text.data() + from))
            << place << " " << byte << " " << from;
      }
    }
  }
  std::mt19937_64 random(7);
  for (int round = 0; round < 1000; ++round) {
    const uint64_t x = random() & random();
    const uint64_t parity = PrefixParity(x);
    for (int i = 0; i < 64; ++i)
      ASSERT_EQ(parity >> i & 1, uint64_t(std::popcount(x << (63 - i)) & 1)) << x << " " << i;
  }
}

// A string's bytes and where it ends, or nothing where it is left to the parser; the sink holds
// `before` bytes ahead of it, which move the place where its room runs out.
struct Assembled {
  std::optional<std::vector<uint8_t>> Bytes;
  size_t End = 0;
  bool Wide = false;
  bool operator==(const Assembled&) const = default;
};

template <class Assemble>
Assembled AssembleWith(Assemble assemble, const std::string& text, uint32_t ceiling,
                       size_t before) {
  const std::vector<uint8_t> bytes = BytesOf(text);
  ByteSink sink;
  for (size_t i = 0; i < before; ++i) sink.Put(static_cast<uint8_t>(i));
  const AssembledString assembled =
      assemble(bytes.data(), bytes.data() + bytes.size(), sink, ceiling);
  const uint8_t* end = assembled.End;
  const std::vector<uint8_t> held = SinkBytes(sink);
  Assembled result;
  result.Wide = assembled.Wide();
  if (end == nullptr) {
    EXPECT_EQ(held.size(), before) << "the sink is left as it was";
    return result;
  }
  result.Bytes.emplace(held.begin() + static_cast<ptrdiff_t>(before), held.end());
  result.End = static_cast<size_t>(end - bytes.data());
  // The blanks' end told on the way is where the parser's own look finds it.
  if (assembled.BlanksEnd() != nullptr) {
    EXPECT_EQ(assembled.BlanksEnd(), BlanksEnd(end, bytes.data() + bytes.size())) << text;
  }
  return result;
}

// Both ways, on the text as it is and with blanks behind it, which change nothing but let the
// walk over the blocks go on to the string's end.
Assembled Both(const std::string& text, uint32_t ceiling = 255, size_t before = 0) {
  const Assembled plain = AssembleWith(AssembleByteStringPlain, text, ceiling, before);
  EXPECT_EQ(AssembleWith(AssembleByteString, text, ceiling, before), plain)
      << text.substr(0, 80) << " with " << before << " bytes before";
  const std::string roomy = text + std::string(JoinedRunsMargin + 64, ' ');
  EXPECT_EQ(AssembleWith(AssembleByteStringPlain, roomy, ceiling, before), plain)
      << text.substr(0, 80);
  EXPECT_EQ(AssembleWith(AssembleByteString, roomy, ceiling, before), plain)
      << text.substr(0, 80) << " with " << before << " bytes before and blanks behind";
  return plain;
}

std::vector<uint8_t> ShortString(const std::string& bytes) {
  std::vector<uint8_t> out(bytes.size() + 2);
  out[0] = svString;
  out[1] = static_cast<uint8_t>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), out.begin() + 2);
  return out;
}

std::vector<uint8_t> LongString(const std::string& bytes) {
  std::vector<uint8_t> out(bytes.size() + 5);
  out[0] = svLString;
  for (int i = 0; i < 4; ++i)
    out[static_cast<size_t>(1 + i)] = static_cast<uint8_t>(bytes.size() >> (8 * i));
  std::copy(bytes.begin(), bytes.end(), out.begin() + 5);
  return out;
}

TEST(ByteString, PiecesJoinIntoOneStringOfTheKindItsLengthGives) {
  struct Case {
    std::string Text;
    std::string Bytes;
    size_t End;
  };
  const std::string x255(255, 'x');
  const Case cases[] = {
      {"'abc'", "abc", 5},
      {"''", "", 2},
      {"'it''s'''", "it's'", 9},
      {"#39'x'#9#$41#$6a", "'x\tAj", 16},
      {"#0065#00000000000000000066", "AB", 26},
      {"'ab' +\r\n      'cd'", "abcd", 18},
      {"'ab'+#9+'cd' + \t#10", "ab\tcd\n", 19},
      // Joints of several parts: codes in a row, a code before and after a line's joint.
      {"'ab'#13#10'cd'", "ab\r\ncd", 14},
      {"'ab'#9 +\r\n  'cd'", "ab\tcd", 16},
      {"'ab' +\n  #9'cd'", "ab\tcd", 15},
      {"'ab'#9 +\r\n  #10 +\r\n  'cd'", "ab\t\ncd", 25},
      {"'ab' \r\n  Name = 1", "ab", 4},  // the blanks after the end are not the string's
      {"'ab',", "ab", 4},
      {"'\xE4\xF6'#255", "\xE4\xF6\xFF", 8},  // raw bytes above 127 stay bytes
      {"'" + x255 + "'", x255, 257},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    const Assembled got = Both(c.Text);
    ASSERT_TRUE(got.Bytes.has_value());
    EXPECT_EQ(*got.Bytes, ShortString(c.Bytes));
    EXPECT_EQ(got.End, c.End);
  }
  for (const std::string& text :
       {"'" + x255 + "x'", "'" + x255 + "'#120", "'x' + '" + x255 + "'"}) {
    SCOPED_TRACE(text);
    const Assembled got = Both(text);
    ASSERT_TRUE(got.Bytes.has_value());
    EXPECT_EQ(*got.Bytes, LongString(x255 + "x"));
    EXPECT_EQ(got.End, text.size());
  }
}

// What the parser must see itself: an error to report where it is, or a string that must be wide.
TEST(ByteString, LeavesMalformedAndWideStringsToTheParser) {
  const std::string malformed[] = {"'abc",
                                   "'ab\r\ncd'",
                                   "'ab\ncd'",
                                   "#",
                                   "#$",
                                   "#x",
                                   "'a' + ",
                                   "'a' + x",
                                   "'a' +\r\n  = 1",
                                   "#99999999999",
                                   "'a' + #",
                                   "'a' +\r\n  + 'b'"};
  for (const std::string& text : malformed) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(Both(text).Bytes.has_value());
  }
  struct Case {
    std::string Text;
    uint32_t Ceiling;
    bool Taken, Wide;
  };
  const Case codes[] = {
      {"'a'#255", 255, true, false},
      {"'a'#256", 255, false, true},
      {"'a'#$100", 255, false, true},
      {"'a'#127", 127, true, false},
      {"'a'#128", 127, false, true},
      {"'a'#8212'", 255, false, true},  // the wide code comes before the fault
      {"'a'#65536", 255, false, true},  // out of range, which the wide way reports
      {"'a'#9'", 255, false, false},
  };
  for (const Case& c : codes) {
    SCOPED_TRACE(c.Text);
    const Assembled got = Both(c.Text, c.Ceiling);
    EXPECT_EQ(got.Bytes.has_value(), c.Taken);
    EXPECT_EQ(got.Wide, c.Wide);
  }
}

// Strings of every length around the short string's most and the blocks of sixteen, with a
// doubled apostrophe, a code, a continuation or a line's end at every place, after two counts of
// bytes already in the sink; and long ones that make the sink grow while they are copied. The
// codes have from one to four digits, are hexadecimal, in a row or too high for a byte, the
// continuations go on in the next line after its indentation, deeper than sixteen spaces or to a
// code, the "+" may begin the next line, and the run after a joint may be empty.
TEST(ByteString, FastWayAgreesWithThePlainOneWhereverItsRoomEnds) {
  const std::vector<std::string> pieces = {"''",
                                           "'#9'",
                                           "'#39'",
                                           "'#100'",
                                           "'#256'",
                                           "'#0065'",
                                           "'#$41'",
                                           "'#9#10'",
                                           "' + '",
                                           "' +\r\n      '",
                                           "' +\r\n      ''#9'",
                                           "'#9''#9'",
                                           "''''#9'",
                                           "' +\r\n      #9'",
                                           "' +\r\n" + std::string(17, ' ') + "'",
                                           "'\r\n      + '",
                                           "'\r\n    \t+ '",
                                           "'\r\n" + std::string(17, ' ') + "+ '",
                                           "'\r\n      x'",
                                           "'\r'",
                                           "'\t'"};
  for (size_t length : std::vector<size_t>{0, 15, 16, 17, 31, 32, 33, 240, 254, 255, 256, 257, 271,
                                           286, 287, 290}) {
    for (size_t place = 0; place <= length; ++place) {
      for (const std::string& piece : pieces) {
        std::string text(place + 1, 'q');
        text[0] = '\'';
        text.append(piece).append(length - place, 'q').push_back('\'');
        for (size_t before : {size_t{0}, size_t{7}}) Both(text, 255, before);
      }
    }
  }
  std::string huge = "'";
  for (int i = 0; i < 20000; ++i) huge += i % 100 == 0 ? "'#9'" : "z";
  huge += "'";
  for (size_t before = 0; before < 40; ++before) {
    const Assembled got = Both(huge, 255, 4096 - before);
    ASSERT_TRUE(got.Bytes.has_value());
    EXPECT_EQ(got.Bytes->size(), 5u + 20000u);
  }
}

// A string of many lines as Quillon writes it, its joints each kind of the walk's, with a line
// end, an apostrophe, a "#", a digit or a blank put at every place: in a run a line end leaves the
// string unterminated, wherever it falls among the blocks the apostrophes are found in.
TEST(ByteString, StrayBytesInALongStringAgreeWithThePlainWay) {
  std::string text = "'";
  for (int line = 0; line < 6; ++line)
    text += "line " + std::to_string(line) + " it'#39's a ''quoted'' line'#9'of text here" +
            std::string(static_cast<size_t>(line * 3), 'x') + "' +\r\n" +
            std::string(line % 2 == 0 ? 8 : 6, ' ') + "'";
  text += "the end'\r\n  Top = 1";
  for (size_t place = 1; place < text.size(); ++place) {
    for (const char byte : {'\r', '\n', '\'', '#', '7', ' ', '\t'}) {
      std::string stray = text;
      stray[place] = byte;
      SCOPED_TRACE(testing::Message() << place << " " << int{byte});
      Both(stray);
    }
  }
}

// Random strings of runs, doubled apostrophes, codes of both bases and "+" continuations with
// random blanks, some broken by a stray byte.
TEST(ByteString, RandomStringsAgreeWithThePlainWay) {
  std::mt19937 random(20261223);
  const auto below = [&](size_t n) { return static_cast<size_t>(random() % n); };
  const std::string blanks = " \t\r\n", strays = "\r'+#";
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (size_t pieces = 1 + below(12); pieces > 0; --pieces) {
      switch (below(4)) {
        case 0: {
          text += '\'';
          for (size_t n = below(3) == 0 ? below(400) : below(40); n > 0; --n) {
            const auto c = static_cast<char>(32 + below(224));
            text += c;
            if (c == '\'') text += '\'';
          }
          text += '\'';
          break;
        }
        case 1: text.append("#").append(std::to_string(below(300))); break;
        case 2: text.append("#$").append(std::to_string(below(100))); break;
        default:
          if (!text.empty()) {
            for (size_t k = below(4); k > 0; --k) text += blanks[below(4)];
            text += '+';
            for (size_t k = below(12); k > 0; --k) text += blanks[below(4)];
          }
          text += "'x'";
      }
    }
    if (below(8) == 0) text[below(text.size())] = strays[below(4)];
    if (below(2) == 0) text += "\r\n  end";
    if (text[0] != '\'' && text[0] != '#') text.insert(0, std::string("#1"));
    SCOPED_TRACE(round);
    Both(text, below(2) == 0 ? 255 : 127, below(300));
  }
}

// Codes read a word at a time against the loop over their digits: every code of one to six
// digits, leading zeros included, before a "#"; every byte at every place of a word of digits;
// and codes that end the text.
TEST(StringCodes, CodesReadInAWordAgreeWithThePlainWay) {
  const auto same = [](const std::string& text) {
    const std::vector<uint8_t> bytes = BytesOf(text);
    const uint8_t* begin = bytes.data();
    const Code quick = TakeCode(begin, begin + bytes.size());
    const Code plain = TakeCodePlain(begin, begin + bytes.size());
    return quick.End == plain.End && quick.Value == plain.Value;
  };
  for (size_t digits = 1, count = 10; digits <= 6; ++digits, count *= 10) {
    for (size_t value = 0; value < count; ++value) {
      std::string text = std::to_string(value);
      text.insert(0, digits - text.size(), '0');
      ASSERT_TRUE(same(text + "#1055'x'")) << text;
    }
  }
  for (size_t place = 0; place < 8; ++place) {
    for (int byte = 0; byte < 256; ++byte) {
      std::string text = "12345678#";
      text[place] = static_cast<char>(byte);
      ASSERT_TRUE(same(text)) << place << " " << byte;
    }
  }
  for (const std::string text : {"", "1", "1234", "1234567", "$41'x'....", "$", "x1234567"})
    EXPECT_TRUE(same(text)) << text;
  const struct {
    std::string Text;
    size_t Length;
    uint32_t Value;
  } rows[] = {{"1055#1088#1080'", 4, 1055}, {"19990#30028'", 5, 19990}, {"00065#9'ab'", 5, 65},
              {"70000#9'ab'", 5, 0x10000},  {"65535'abcd'", 5, 0xFFFF}, {"9'abcdefg'", 1, 9}};
  for (const auto& row : rows) {
    const std::vector<uint8_t> bytes = BytesOf(row.Text);
    const Code code = TakeCode(bytes.data(), bytes.data() + bytes.size());
    EXPECT_EQ(code.End, bytes.data() + row.Length) << row.Text;
    EXPECT_EQ(code.Value, row.Value) << row.Text;
  }
}

// A list's items of strings as the parser takes them, from the first item to the first byte after
// the blanks behind one that begins no string (the closing ")" where all is well): with Items,
// AssembleStringItems from each item it has not taken, which may take the items after it; otherwise
// the plain assembly item by item. Where an item is left to the parser, the items before it are in
// the sink and Failed is where it begins.
struct ListTaken {
  std::vector<uint8_t> Bytes;
  // Where the items stop, or where the one left to the parser begins.
  size_t End = 0;
  std::optional<size_t> Failed;
  bool Wide = false;
  bool operator==(const ListTaken&) const = default;
};
void PrintTo(const ListTaken& taken, std::ostream* out) {
  *out << taken.Bytes.size() << " bytes:";
  for (uint8_t b : taken.Bytes) *out << ' ' << static_cast<int>(b);
  *out << ", end " << taken.End
       << (taken.Failed ? ", left at " + std::to_string(*taken.Failed) : "")
       << (taken.Wide ? ", wide" : "");
}

ListTaken TakeList(bool items, const std::string& text, uint32_t ceiling, size_t before) {
  const std::vector<uint8_t> bytes = BytesOf(text);
  const uint8_t* const begin = bytes.data();
  const uint8_t* const end = begin + bytes.size();
  ByteSink sink;
  for (size_t i = 0; i < before; ++i) sink.Put(static_cast<uint8_t>(i));
  ListTaken taken;
  const uint8_t* p = BlanksEnd(begin, end);
  while (p != end && (*p == '\'' || *p == '#')) {
    const uint8_t* itemText = p;
    const AssembledString assembled = items ? AssembleStringItems(p, end, sink, ceiling, itemText)
                                            : AssembleByteStringPlain(p, end, sink, ceiling);
    if (assembled.End == nullptr) {
      taken.Failed = static_cast<size_t>(itemText - begin);
      taken.Wide = assembled.Wide();
      p = itemText;
      break;
    }
    p = BlanksEnd(assembled.End, end);
  }
  taken.End = static_cast<size_t>(p - begin);
  const std::vector<uint8_t> held = SinkBytes(sink);
  taken.Bytes.assign(held.begin() + static_cast<ptrdiff_t>(before), held.end());
  return taken;
}

// Both ways on the list as it is and with blanks behind it, so that the walk can go on to its end.
ListTaken BothLists(const std::string& text, uint32_t ceiling = 255, size_t before = 0) {
  const ListTaken plain = TakeList(false, text, ceiling, before);
  EXPECT_EQ(TakeList(true, text, ceiling, before), plain) << text.substr(0, 80);
  const std::string roomy = text + std::string(JoinedRunsMargin + 64, ' ');
  EXPECT_EQ(TakeList(true, roomy, ceiling, before), plain)
      << text.substr(0, 80) << " with " << before << " bytes before and blanks behind";
  return plain;
}

// Items as Quillon writes them, one to a line or over several lines after a line of the
// indentation alone, with either line end, and with a tab between: each comes out as alone, of the
// kind its length gives, the 255 bytes of a short string's most and the 256 of the shortest long
// one included.
TEST(ListItems, ItemsOneAfterAnotherComeOutAsEachAlone) {
  const std::string most(255, 'm'), longer(256, 'l');
  for (const std::string lineEnd : {"\r\n", "\n"}) {
    const std::string indent = lineEnd + "      ";
    const std::string text = indent + "'first'" + indent + "'it''s'#9'x'" + indent + "'" + most +
                             "'" + indent + "'" + longer + "'" + indent + indent + "  'a' +" +
                             indent + "  'b'#39" + indent + "''" + "\t'tab'" + indent + "'last')";
    SCOPED_TRACE(lineEnd.size());
    const ListTaken taken = BothLists(text);
    std::vector<uint8_t> expected;
    for (const std::string& item : {std::string("first"), std::string("it's\tx"), most})
      for (uint8_t b : ShortString(item)) expected.push_back(b);
    for (uint8_t b : LongString(longer)) expected.push_back(b);
    for (const std::string& item :
         {std::string("ab'"), std::string(), std::string("tab"), std::string("last")})
      for (uint8_t b : ShortString(item)) expected.push_back(b);
    EXPECT_EQ(taken.Bytes, expected);
    EXPECT_EQ(taken.End, text.size() - 1);
    EXPECT_FALSE(taken.Failed.has_value());
  }
}

// A long item and a short one of nearly a short string's most behind it, wherever the sink's room
// ends: the short one stays short, whether the walk begins it or leaves it for a new room.
TEST(ListItems, AShortItemAfterALongOneStaysShortWhereverTheRoomEnds) {
  const std::string text = "\r\n      '" + std::string(300, 'l') + "'\r\n      '" +
                           std::string(254, 's') + "'\r\n      'e')";
  std::vector<uint8_t> expected = LongString(std::string(300, 'l'));
  for (const std::string& item : {std::string(254, 's'), std::string("e")})
    for (uint8_t b : ShortString(item)) expected.push_back(b);
  for (size_t before = 0; before < 4200; before += 1) {
    SCOPED_TRACE(before);
    ASSERT_EQ(BothLists(text, 255, before).Bytes, expected);
  }
}

// An item the walk cannot take is left whole, the items before it written: a wide one, one with
// a code above the ceiling, a malformed one, and items that do not begin with an apostrophe or
// stand on one line.
TEST(ListItems, ItemsLeftToTheParserKeepThoseBefore) {
  const std::string a = "\r\n      'one'\r\n      'two'\r\n      ";
  const struct {
    std::string Rest;
    bool Fails;
    bool Wide;
  } rows[] = {
      {"'x'#8212'y')", true, true},      {"'x'#200)", false, false},
      {"'x'#200 'z')", false, false},    {"'open\r\n  'z')", true, false},
      {"#9'x'\r\n  'z')", false, false}, {"'x' 'y')", false, false},
      {"'x'#$41'y')", false, false},     {"'x'#1234567)", true, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Rest);
    const ListTaken taken = BothLists(a + row.Rest);
    EXPECT_EQ(taken.Failed.has_value(), row.Fails);
    if (row.Fails) {
      EXPECT_EQ(*taken.Failed, a.size());
    }
    EXPECT_EQ(taken.Wide, row.Wide);
  }
  EXPECT_EQ(BothLists(a + "'x'#200)", 127).Failed, a.size());
}

// Lists of random items, the sink new (its first room is soon filled) or with bytes before, against
// the plain way item by item.
TEST(ListItems, RandomListsAgreeWithThePlainWay) {
  std::mt19937 random(20261224);
  const auto below = [&](size_t n) { return static_cast<size_t>(random() % n); };
  const std::string pieces[] = {"#9",     "#39",   "''", "#8212", "#300", "#$20", " +\r\n        ",
                                " +\n  ", "#13#10"};
  for (int round = 0; round < 1500; ++round) {
    const std::string lineEnd = below(4) == 0 ? "\n" : "\r\n";
    std::string text;
    for (size_t items = 1 + below(40); items > 0; --items) {
      // Between items as Quillon writes them, and other blanks: a tab, a space (which may begin
      // a line's joint), an indentation deeper than the walk looks.
      const std::string between[] = {lineEnd + "      ", lineEnd + "      " + lineEnd + "        ",
                                     "\t", " ", lineEnd + std::string(31, ' ')};
      text += between[below(8) < 2 ? 0 : below(5)];
      text += below(12) == 0 ? "#9'" : "'";
      for (size_t runs = below(6); runs > 0; --runs) {
        for (size_t n = below(5) == 0 ? below(300) : below(30); n > 0; --n) {
          const auto c = static_cast<char>(32 + below(7) * 13 + below(13));
          text += c;
          if (c == '\'') text += c;
        }
        text += "'" + pieces[below(9)] + "'";
        if (text.compare(text.size() - 2, 2, "''") == 0 && below(2) == 0) text.pop_back();
      }
      text += "'";
    }
    if (below(10) == 0) text[below(text.size())] = "\r'+#"[below(4)];
    text += ")";
    SCOPED_TRACE(round);
    BothLists(text, below(2) == 0 ? 255 : 127, below(3) == 0 ? 0 : below(5000));
  }
}

// A short string before a blank, written at once, against the plain assembly: every length
// around the window, with an apostrophe, a code's "#", a "+", a blank or a control byte at every
// place, and each kind of blank, line end, indentation and joint behind it. Both looks at the
// bytes take the strings that hold none of the stops and have a blank behind them, and leave all
// others; where no "+" follows the blanks, the plain way ends the string there too.
TEST(ByteString, ShortStringsBeforeABlankAgreeWithThePlainWay) {
  struct After {
    std::string Text;
    bool Taken;
  };
  const After afters[] = {{"\r\n  Top = 1", true},
                          {"\n  Top = 1", true},
                          {"\r\nend", true},
                          {"\r\n" + std::string(17, ' ') + "X", true},
                          {"\r\n  + 'b'", true},
                          {"\r\n+'b'", true},
                          {"\r\n\r\n  X", true},
                          {"\r\n\t X", true},
                          {" \r\n  X", true},
                          {"\t#9", true},
                          {" + 'b'\r\n  X", true},
                          {"\r  X", true},
                          {"#9\r\n  X", false},
                          {"'\r\n  X", false},
                          {"+'b'\r\n  X", false},
                          {",\r\n  X", false},
                          {"x", false}};
  const char bytes[] = {'\'', '#', '+', ' ', '\t', '\r', '\n', '\0', '\x0E', '\xE4'};
  const auto isStop = [](char c) { return c == '\'' || static_cast<uint8_t>(c) <= '\r'; };
  for (size_t length = 0; length <= 34; ++length) {
    for (size_t place = 0; place <= length; ++place) {
      for (const char byte : bytes) {
        // place == length stands for a string with none of them.
        std::string body(length, 'q');
        if (place < length) body[place] = byte;
        for (const After& after : afters) {
          std::string text = "'" + body + "'" + after.Text + "\r\nend";
          text.append(ShortStringMargin, ' ');
          SCOPED_TRACE(testing::Message()
                       << length << " " << place << " " << int{byte} << " " << after.Text);
          const bool taken = after.Taken && length < 32 && (place == length || !isStop(byte));
          const Assembled plain = AssembleWith(AssembleByteStringPlain, text, 255, 0);
          const std::vector<uint8_t> held = BytesOf(text);
          const uint8_t* from = held.data();
          const uint8_t* blanksEnd = BlanksEnd(from + length + 2, from + held.size());
          for (const bool lanes : {true, false}) {
            std::vector<uint8_t> out(ShortStringBytes, 0xCC);
            const uint8_t* blank = lanes ? ShortStringBeforeBlank<true>(from, out.data())
                                         : ShortStringBeforeBlank<false>(from, out.data());
            ASSERT_EQ(blank != nullptr, taken) << lanes;
            if (blank == nullptr) continue;
            EXPECT_EQ(blank, from + length + 2);
            if (*blanksEnd == '+') continue;
            ASSERT_TRUE(plain.Bytes.has_value());
            out.resize(2 + out[1]);
            EXPECT_EQ(out, *plain.Bytes);
            EXPECT_EQ(plain.End, length + 2);
          }
        }
      }
    }
  }
}

// The binary form of a text, or the message of its fault.
std::string Parsed(const std::string& text) {
  TMemoryStream output;
  try {
    TextToBinaryForm({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, output);
  } catch (const ETextFormError& error) {
    return "fault " + error.Message();
  }
  return {output.Bytes().begin(), output.Bytes().end()};
}

// The text with two blanks before each "=" of a property line, which no guess of the in-place
// ways matches, so that the plain way reads it.
std::string Looked(const std::string& text) {
  std::string looked = text;
  for (size_t at = looked.find(" = "); at != std::string::npos; at = looked.find(" = ", at + 4))
    looked.replace(at, 3, "  = ");
  return looked;
}

// A text parses, and to the same bytes as the text the plain way reads.
void ExpectSameAsLooked(const std::string& text, const std::string& trace = {}) {
  const std::string binary = Parsed(text);
  ASSERT_EQ(binary.substr(0, 4), "TPF0") << binary;
  EXPECT_EQ(binary, Parsed(Looked(text))) << trace;
}

std::string InObject(const std::string& lines) { return "object A: TA\r\n  " + lines + "\r\nend"; }

// The text comes out the same with its end moved by blanks from right behind it to beyond the
// longest window.
void ExpectSameWhereverTheTextEnds(const std::string& text) {
  const std::string plain = Parsed(text);
  for (size_t blanks = 1; blanks <= LineWindow + 8; ++blanks)
    ASSERT_EQ(Parsed(text + std::string(blanks, ' ')), plain) << blanks;
}

// Property lines, child headers and end lines are taken in place where the text goes on for
// LineWindow bytes behind their first byte, and the plain way nearer its end: each line alone in an
// object, the text's end moved by blanks behind the last "end" from right behind the line to far
// beyond it, comes out the same, faults and their places included. Each kind's bounds: integers of
// one, two and four bytes and of more than eight digits, the Pascal words and INF or NAN, names and
// identifiers that fill a window or run past it, sets the in-place way leaves at each of its names,
// values of the other kinds, strings that end on the line, past the window, on the next line, or
// are wide or malformed, headers with a child position and end lines that are properties' names.
TEST(PropertyLines, InPlaceAgreesWithThePlainWayWhereverTheTextEnds) {
  const std::string full(31, 'n'), past(32, 'm');
  const std::string lines[] = {"Left = 27",
                               "Top = -11",
                               "P = 0",
                               "P = -0",
                               "P = 007",
                               "P = 127",
                               "P = 128",
                               "P = -128",
                               "P = -129",
                               "P = 32767",
                               "P = 32768",
                               "P = -32769",
                               "P = 99999999",
                               "P = -99999999",
                               "P = 123456789",
                               "P = 1.5",
                               "P = 12ab",
                               "P = 1e5",
                               "P = 5c",
                               "P = -x",
                               "P = $FF",
                               "P = 1 2",
                               "P = 1 ",
                               "P =1",
                               "P  = 1",
                               "Color = clBtnFace",
                               "P = False",
                               "P = TRUE",
                               "P = nil",
                               "P = Null",
                               "P = nils",
                               "P = Tru",
                               "P = INF",
                               "P = -INF",
                               "P = NANs",
                               "P = INFO",
                               "P = Nil",
                               "P = N",
                               "P = _1",
                               "P = Form2.Action1",
                               "P = " + full,
                               "P = " + past,
                               full + " = 1",
                               past + " = 1",
                               full + " = " + full,
                               past + " = " + full,
                               "Anchors = [akLeft, akTop, akRight]",
                               "P = [a]",
                               "P = [a,b]",
                               "P = [a , b]",
                               "P = [a,  b]",
                               "P = [ a]",
                               "P = []",
                               "P = [ ]",
                               "P = [a, 1]",
                               "P = [a, b",
                               "P = [a, b] ",
                               "P = [" + full + ", " + past + "]",
                               "P = [" + past + "]",
                               "Caption = 'x'",
                               "Font.Name = 'Tahoma'\r\n  Font.Style = []",
                               "P = ''",
                               "P = '" + full + "'",
                               "P = '" + past + "'",
                               "P = 'a'\n  Q = 1",
                               "P = 'a'\r\n  + 'b'",
                               "P = 'a' \r\n  Q = 1",
                               "P = 'a'\r\n\r\n  Q = 1",
                               "P = 'a'\r\n\r\n  + 'b'",
                               "P = 'a' + 'b'",
                               "P = 'a' #9",
                               "P = 'a'\tQ = 1",
                               "P = 'it''s' ",
                               "P = 'x'#300",
                               "P = 'ab",
                               "P = 'a' +\r\n  'b'",
                               "P = '" + full + past + full + "'",
                               past + " = '" + full + "'",
                               "P = (1 2)",
                               "P = {0A}",
                               "P = <>",
                               "P = #65",
                               "P = )",
                               "object B: TB\r\n  end",
                               "object B: TB [1]\r\n  end",
                               "object B: TB\r\n  [2]\r\n  end",
                               "object B:TB\r\n  end",
                               "object " + full + ": " + past + "\r\n  end",
                               "OBJECT B: TB\r\n  End",
                               "object B: TB\r\n  end\r\n  Left = 1",
                               "end = 5",
                               "end\r\n  = 5",
                               "endx = 5",
                               "object = 5",
                               "object B: TB\r\n    L = 1\r\n  end\r\n  object C: TC\r\n  end",
                               "object B: TB\r\n  end\r\n  object C: TC [1]\r\n  end",
                               "object B: TB\r\n  end\r\n  inherited C: TC\r\n  end",
                               "object B: TB\r\n  end\r\n  object C: TC\r\n    object D: TD\r\n  "
                               "  end\r\n    L = 1\r\n  end",
                               "object B: TB\r\n  end\r\n  object C: TC\r\n  end\r\n  object " +
                                   std::string(15, 'h') + ": T" + std::string(14, 'h') +
                                   "\r\n  end\r\n  object D: TD\r\n  end",
                               "1P = 2"};
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    ExpectSameWhereverTheTextEnds(InObject(line));
  }
  // The root's end with more behind it, and a sibling the text ends in, whose place the fault
  // tells.
  const std::string rootEnd = "object A: TA\r\n  L = 1\r\nend\r\nobject B: TB\r\n  T = 2\r\nend";
  const std::string sibling =
      "object A: TA\r\n  object B: TB\r\n  end\r\n  object C: TC\r\n  T = 2\r\n";
  for (size_t blanks = 0; blanks <= LineWindow + 8; ++blanks) {
    SCOPED_TRACE(blanks);
    EXPECT_EQ(Parsed(rootEnd + std::string(blanks, ' ')),
              "fault 4:1: expected nothing but blanks after the last \"end\"");
    EXPECT_EQ(Parsed(sibling + std::string(blanks, ' ')),
              "fault 6:" + std::to_string(blanks + 1) +
                  ": expected \"end\" to close the object opened at 4:3");
  }
  EXPECT_EQ(Parsed(InObject("P = 12ab") + std::string(LineWindow, ' ')),
            "fault 2:9: unexpected character after the number 12a");
  EXPECT_EQ(Parsed(InObject("P = [a, 1]") + std::string(LineWindow, ' ')),
            "fault 2:11: expected a name in the set");
}

// Binary data in Quillon's rows through the parser: a bad digit at any place of them is told at
// its line and column, a blank put anywhere among the digits changes nothing, even within a pair,
// and a digit taken away leaves an odd one.
TEST(BinaryRows, FaultsAndBlanksWhereverTheyFall) {
  std::string rows;
  for (size_t row = 0; row < 4; ++row) rows += "\r\n    " + HexOf(row == 3 ? 7 : 32, 32 * row);
  const auto form = [](const std::string& data) {
    return InObject("Data = {" + data + "}") + std::string(LineWindow, ' ');
  };
  const std::string whole = Parsed(form(rows));
  std::string bytes;
  for (int i = 0; i < 3 * 32 + 7; ++i) bytes += static_cast<char>(i);
  ASSERT_NE(whole.find(bytes), std::string::npos) << whole;
  size_t line = 2, column = 0;
  for (size_t place = 0; place < rows.size(); ++place) {
    ++column;
    if (rows[place] == '\n') {
      ++line;
      column = 0;
    }
    if (rows[place] == '\r' || rows[place] == '\n') continue;
    SCOPED_TRACE(place);
    std::string bad = rows;
    bad[place] = 'G';
    EXPECT_EQ(Parsed(form(bad)), "fault " + std::to_string(line) + ":" + std::to_string(column) +
                                     ": expected a hexadecimal digit");
    std::string spaced = rows;
    spaced.insert(place, 1, ' ');
    EXPECT_EQ(Parsed(form(spaced)), whole);
    if (rows[place] != ' ') {
      std::string odd = rows;
      odd.erase(place, 1);
      // Told behind the "}", which comes a column nearer where the last row loses the digit.
      EXPECT_EQ(Parsed(form(odd)), "fault 6:" + std::to_string(line == 6 ? 19 : 20) +
                                       ": odd number of hexadecimal digits in the binary data");
    }
  }
}

// Numbers on a property line are read where they lie once 32 bytes of the text stand before
// them and 32 behind: each line with the text's end moved from right behind it to far beyond
// comes out as the plain way makes it, faults and their places included. Every shape of
// decimal, the suffixes in either case, exponents of up to four digits and longer, integers up
// to and past the 64-bit range, 19 significant digits and more, and random numbers of all
// lengths.
TEST(PropertyLines, NumbersInPlaceAgreeWithThePlainWay) {
  const auto inObject = [](const std::string& line) {
    return "object LongerName: TLongerClass\r\n  " + line + "\r\nend";
  };
  const std::vector<std::string> fixed = {"P = 0.000116781300833764",
                                          "P = -0.000603709032903512",
                                          "P = 19417.9115966889",
                                          "P = -5.27046085190646E-5",
                                          "P = 1.55801737308502s",
                                          "P = 96524323093c",
                                          "P = 43114.8047637939d",
                                          "P = 1193525589844356476",
                                          "P = 123456789",
                                          "P = 9223372036854775807",
                                          "P = -9223372036854775808",
                                          "P = 9223372036854775808",
                                          "P = -9223372036854775809",
                                          "P = 9999999999999999999",
                                          "P = 00000000000000000001",
                                          "P = 2147483648",
                                          "P = -2147483649",
                                          "P = 1.",
                                          "P = 1.e5",
                                          "P = 1.5E+3S",
                                          "P = 2.5e-3D",
                                          "P = 7C",
                                          "P = -0.0",
                                          "P = -0",
                                          "P = 0.5c",
                                          "P = 1.5c",
                                          "P = 922337203685477.5807c",
                                          "P = 922337203685477.5808c",
                                          "P = 1e4932",
                                          "P = 1e9999",
                                          "P = 1e-9999",
                                          "P = 1e12345",
                                          "P = 3.4028235e38s",
                                          "P = 1e39s",
                                          "P = 1.7976931348623158e308d",
                                          "P = 1.7976931348623159e308d",
                                          "P = 4.9406564584124654E-324d",
                                          "P = 0.1234567890123456789",
                                          "P = 0.12345678901234567891",
                                          "P = 12345678901234567890.5",
                                          "P = 1e",
                                          "P = 1e+",
                                          "P = 1.5x",
                                          "P = 1.5ss",
                                          "P = 1.5.",
                                          "P = 1.5e3.",
                                          "P = 12d3",
                                          "P = 1..5",
                                          "P = -.5",
                                          "P = -",
                                          "P = -INF",
                                          "P = -$1F",
                                          "P = 1.5 ",
                                          "P = 1.5\r\n  Q = 2.25"};
  for (const std::string& line : fixed) {
    SCOPED_TRACE(line);
    ExpectSameWhereverTheTextEnds(inObject(line));
  }
  std::mt19937 random(11);
  const auto below = [&random](size_t bound) { return static_cast<size_t>(random() % bound); };
  const auto digits = [&](size_t count) {
    std::string run;
    for (size_t i = 0; i < count; ++i) run.push_back(static_cast<char>('0' + below(10)));
    return run;
  };
  static constexpr char Suffixes[] = "sScCdDx.";
  for (int round = 0; round < 3000; ++round) {
    std::string number = "P = ";
    if (below(2) == 0) number.push_back('-');
    number.append(digits(below(4) == 0 ? below(22) : 1 + below(6)));
    if (below(4) != 0) number.append(1, '.').append(digits(below(21)));
    if (below(4) == 0) {
      number.push_back(below(2) == 0 ? 'E' : 'e');
      if (below(2) == 0) number.push_back(below(2) == 0 ? '-' : '+');
      number.append(digits(below(6)));
    }
    if (below(2) == 0) number.push_back(Suffixes[below(sizeof Suffixes - 1)]);
    if (number.size() == 4) continue;  // no value, which "end" then is taken for
    SCOPED_TRACE(number);
    const std::string text = inObject(number);
    ASSERT_EQ(Parsed(text + std::string(LineWindow, ' ')), Parsed(text));
  }
}

// Lines in place one after another, whatever their line ends, blanks and indentation between
// them, and behind the values of other kinds: each comes out as it does alone.
TEST(PropertyLines, RunsOfLinesComeOutAsEachAlone) {
  const std::string lines[] = {
      "Left = 27",          "Color = clBtnFace", "Anchors = [akLeft, akTop]",  "Caption = 'x'",
      "ParentFont = False", "Items = (1 2)",     "OnClick = Control1234Click", "Data = {0A0B}",
      "Top = -11",          "Style = [a,b]"};
  const size_t head = test::Form().Signature().Object("TA", "A").Stream().size();
  std::string expected = Parsed(InObject("")).substr(0, head);
  for (const std::string& line : lines) {
    const std::string alone = Parsed(InObject(line));
    ASSERT_GT(alone.size(), head + 2) << line;
    expected += alone.substr(head, alone.size() - head - 2);
  }
  expected += std::string(2, '\0');
  const std::string breaks[] = {"\r\n  ",   "\n  ",       "\r\n        ", "\r\n            ",
                                "\r\n\t",   "\r\n\r\n  ", " \r\n  ",      "\r\n \t ",
                                "  \n    ", "\r\n"};
  for (const std::string& lineBreak : breaks) {
    SCOPED_TRACE(testing::PrintToString(lineBreak));
    std::string body = lines[0];
    for (size_t i = 1; i < std::size(lines); ++i) body += lineBreak + lines[i];
    EXPECT_EQ(Parsed(InObject(body) + std::string(LineWindow, ' ')), expected);
  }
}

// Objects that repeat their lines, so that each line's name is guessed from the line before it,
// and objects that change them where the guess is wrong only past its name: a name one longer or
// shorter, other blanks around "=", names too long to be guessed, and lines in another order.
// Each comes out as the text whose lines have two blanks before "=", which no guess matches.
TEST(PropertyLines, GuessedNamesComeOutAsThoseLookedFor) {
  const std::vector<std::string> lines = {"Left = 27",
                                          "Top = -1",
                                          "Font.Height = 5",
                                          "Caption = 'x'",
                                          "Anchors = [akLeft, akTop]",
                                          "Thirteen_char = clRed",
                                          "Fourteen_chars = 9",
                                          "AVeryLongPropertyName = True",
                                          "OnClick = Control1Click"};
  const std::vector<std::vector<std::string>> changes = {{},
                                                         {},
                                                         {"Lefty = 3"},
                                                         {"Lef = 3"},
                                                         {"Left =3"},
                                                         {"Font.Heights = 6"},
                                                         {"Font.Heigh = 6", "Top = 2"},
                                                         {"Thirteen_chat = 4"},
                                                         {"Fourteen_charz = 9"},
                                                         {"AVeryLongPropertyNamf = 1"},
                                                         {"end = 5"},
                                                         {}};
  for (const std::string& lineBreak : {std::string("\r\n"), std::string("\n")}) {
    std::string text = "object A: TA" + lineBreak;
    for (size_t k = 0; k < changes.size(); ++k) {
      text += "  object B" + std::to_string(k) + ": TB" + lineBreak;
      std::vector<std::string> body = lines;
      // Each change takes the place of a line, and every third object swaps two of them.
      for (size_t i = 0; i < changes[k].size(); ++i)
        body[(k + 2 * i) % body.size()] = changes[k][i];
      if (k % 3 == 2) std::swap(body[1], body[4]);
      for (const std::string& line : body) text += "    " + line + lineBreak;
      text += "  end" + lineBreak;
    }
    text += "end" + lineBreak + std::string(LineWindow, ' ');
    ASSERT_NE(Looked(text), text);
    ExpectSameAsLooked(text, testing::PrintToString(lineBreak));
  }
}

// Objects that repeat their lines whole, so that each line is given as when last met, and
// objects that change a line only past its name: a value one digit longer, shorter or other, one
// digit longer with a line feed alone behind it, a string the next line goes on with, blanks
// behind a value, another line end or indentation behind it, lines that fill their window or run
// past it, and the same lines a level deeper. Each comes
// out as the text whose lines have two blanks before "=", which no guess matches.
TEST(PropertyLines, WholeLinesComeOutAsThoseLookedFor) {
  const std::vector<std::string> lines = {"Height = 25",
                                          "Font.Height = -11",
                                          "Font.Name = 'Tahoma'",
                                          "Font.Style = [fsBold]",
                                          "ParentFont = False",
                                          "Font.Color = clWindowText",
                                          "Tag = 1.5",
                                          "W = 1",
                                          "Anchors = [akLeft, akTop]",
                                          "Hint = '" + std::string(23, 'a') + "'",
                                          "Hint2 = '" + std::string(23, 'b') + "'",
                                          "Hint3 = '" + std::string(30, 'c') + "'",
                                          "Hint4 = '" + std::string(37, 'd') + "'",
                                          "Hint5 = '" + std::string(38, 'e') + "'",
                                          "OnClick = Control1Click"};
  const std::vector<std::pair<size_t, std::string>> changes = {
      {0, "Height = 26"},
      {0, "Height = 250"},
      {0, "Height = 2"},
      {0, "Height = 250\n    Top = 1"},
      {1, "Font.Height = -1"},
      {2, "Font.Name = 'Tahoma'\r\n      + 'x'"},
      {2, "Font.Name = 'Tahoma' "},
      {2, "Font.Name = 'Tahomb'"},
      {3, "Font.Style = [fsBold, fsItalic]"},
      {4, "ParentFont = True"},
      {4, "ParentFont = False\n"},
      {4, "ParentFont = False\r\n"},
      {5, "Font.Color = clWindowText1"},
      {6, "Tag = 1.50"},
      {7, "W = 1\r\n     "},
      {7, "W = 1\r\n   "},
      {9, "Hint = '" + std::string(22, 'a') + "'"},
      {10, "Hint2 = '" + std::string(23, 'b') + "x'"},
      {12, "Hint4 = '" + std::string(36, 'd') + "x'"},
      {12, "Hint4 = '" + std::string(37, 'd') + "x'"},
      {13, "Hint5 = '" + std::string(37, 'e') + "x'"},
      {14, "OnClick = Control1Click\r\n      object C: TC\r\n        W = 1\r\n      end"}};
  std::string text = "object A: TA\r\n";
  const auto object = [&](size_t k, const std::string& indent,
                          const std::vector<std::string>& body) {
    text += indent + "object B" + std::to_string(k) + ": TB\r\n";
    for (const std::string& line : body) text += indent + "  " + line + "\r\n";
    text += indent + "end\r\n";
  };
  // Each change comes after the lines were met as they are time and again, long enough for a line
  // that changed before to be learned whole, and is then met three times itself; every fourth
  // object has a twin a level deeper.
  const size_t same = 20, run = same + 3;
  for (size_t k = 0; k < run * changes.size(); ++k) {
    std::vector<std::string> body = lines;
    if (k % run >= same) body[changes[k / run].first] = changes[k / run].second;
    object(k, "  ", body);
    if (k % 4 == 1) {
      text += "  object D" + std::to_string(k) + ": TD\r\n";
      object(k, "    ", body);
      text += "  end\r\n";
    }
  }
  text += "end\r\n" + std::string(LineWindow, ' ');
  // The same with line feeds alone.
  std::string feeds = text;
  for (size_t at = feeds.find("\r\n"); at != std::string::npos; at = feeds.find("\r\n", at))
    feeds.erase(at, 1);
  for (const std::string& form : {text, feeds}) ExpectSameAsLooked(form);
}

// Lines that come back together in every object, behind which a line changes each time, so that
// they are told and given as one run; then objects where only what follows the run differs: a
// "+" that goes on with its last string, deeper or shallower indentation, another line end, a line
// past the run's longest, and a line of the run that changed. Each comes out as the text whose
// lines have two blanks before "=", which no guess matches.
TEST(PropertyLines, RunsOfLinesThatComeBackComeOutAsThoseLookedFor) {
  const std::string run = "    Height = 25\n    ParentFont = False\n    Font.Name = 'Tahoma'\n";
  // Those that change a line of the run come last, after which it is learned again.
  const std::vector<std::string> behind = {"    + 'y'\n", "     D = 1\n", "      D = 1\n",
                                           "  DDD = 1\n", "    D = 1\n",  "\r\n    D = 1\n"};
  const std::vector<std::string> runs = {
      run, "    Height = 25\n    ParentFont = True\n    Font.Name = 'Tahoma'\n",
      run + "    Hint = '" + std::string(40, 'e') + "'\n"};
  std::string text = "object F: TF\n";
  size_t k = 0;
  const auto object = [&](const std::string& lines, const std::string& after) {
    text += "  object O" + std::to_string(k) + ": TO\n" + lines + after +
            "    TabOrder = " + std::to_string(k) + "\n  end\n";
    ++k;
  };
  for (const std::string& lines : runs) {
    for (const std::string& after : behind) {
      for (int i = 0; i < 20; ++i) object(lines, "");
      // The run's last line ends without its line break where another comes behind it.
      if (after.starts_with("\r")) {
        object(lines.substr(0, lines.size() - 1), after);
      } else {
        object(lines, after);
      }
      object(lines, "");
    }
  }
  text += "end\n" + std::string(LineWindow + 256, ' ');
  ExpectSameAsLooked(text);
}

// Runs of siblings at two depths, so that each end line and the next header's keyword are
// guessed from the last ones at their depth, and siblings that differ from those only past them:
// other line ends, indentation and blanks behind "end", other keywords, names that fill a window
// together or alone or run past it, and headers with a child position or none of this shape. Each
// comes out as the text with its keywords in capitals, which the in-place ways leave alone.
TEST(PropertyLines, GuessedEndLinesAndHeadersComeOutAsThoseLookedFor) {
  const std::string half(15, 'h'), full(31, 'n'), past(32, 'm');
  const std::vector<std::string> breaks = {"\r\n", "\r\n",     "\n",   "\r\n", " \r\n",
                                           "\r\n", "\r\n\r\n", "\r\n", "\r\n"};
  const std::vector<std::string> heads = {"object B: TB",
                                          "object Bb: TBb",
                                          "object " + half + ": T" + std::string(14, 'h'),
                                          "object " + half + ": T" + std::string(19, 'h'),
                                          "object " + full + ": TB",
                                          "object B: " + full,
                                          "object B: " + past,
                                          "object " + past + ": TB",
                                          "inherited B: TB",
                                          "object B: TB [3]",
                                          "object B: TB\r\n  [4]",
                                          "object B:TB",
                                          "object B : TB",
                                          "inline B: TB"};
  const auto text = [&](bool capitals) {
    const auto keyword = [capitals](std::string line) {
      for (const std::string word : {"object", "inherited", "inline", "end"}) {
        const size_t at = line.find(word);
        if (capitals && at != std::string::npos)
          for (size_t i = 0; i < word.size(); ++i)
            line[at + i] = static_cast<char>(word[i] - 'a' + 'A');
      }
      return line;
    };
    std::string form = "object A: TA\r\n";
    for (size_t k = 0; k < 3 * heads.size(); ++k) {
      const std::string& lineEnd = breaks[k % breaks.size()];
      const std::string indent = k % 7 == 3 ? "   " : "  ";
      form += indent + keyword(heads[k % heads.size()]) + lineEnd;
      form += indent + "  Left = " + std::to_string(k) + lineEnd;
      if (k % 4 == 1) {
        // Children a level deeper, whose siblings are guessed from their own depth.
        for (size_t j = 0; j < 3; ++j) {
          form += indent + "  " + keyword("object C" + std::to_string(j) + ": TC") + lineEnd;
          form += indent + "    Top = " + std::to_string(j) + lineEnd;
          form += indent + "  " + keyword("end") + lineEnd;
        }
      }
      form += indent + keyword("end") + lineEnd;
    }
    return form + keyword("end") + "\r\n" + std::string(LineWindow, ' ');
  };
  const std::string binary = Parsed(text(false));
  ASSERT_EQ(binary.substr(0, 4), "TPF0") << binary;
  EXPECT_EQ(binary, Parsed(text(true)));
  // A header that is none, behind siblings whose end lines are guessed and behind those whose
  // "END" no way takes in place.
  const auto twins = [](const std::string& object, const std::string& end) {
    std::string form = "object A: TA\r\n";
    for (int k = 0; k < 3; ++k) form += "  " + object + " B: TB\r\n    L = 1\r\n  " + end + "\r\n";
    return form;
  };
  for (const std::string bad : {"object = 5", "object 1: TB", "object B: 5"}) {
    SCOPED_TRACE(bad);
    const std::string tail = "  " + bad + "\r\n  end\r\nend" + std::string(LineWindow, ' ');
    const std::string fault = Parsed(twins("object", "end") + tail);
    EXPECT_EQ(fault.substr(0, 6), "fault ");
    EXPECT_EQ(fault, Parsed(twins("OBJECT", "END") + tail));
  }
}

// A code page that keeps ASCII as it is but moves the other bytes, and one that takes the
// backslash for a yen sign as Japanese code pages may.
void HighBytesMoved(std::string_view text, std::u16string& units) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    units.push_back(static_cast<char16_t>(byte < 0x80 ? byte : byte + 0x100));
  }
}
void BackslashAsYen(std::string_view text, std::u16string& units) {
  for (char c : text) units.push_back(c == '\\' ? u'\u00A5' : static_cast<char16_t>(c));
}

// The raw runs of a wide string: ASCII kept as it is only where the code page keeps all of it,
// everything else through the code page.
TEST(WideString, RawRunsGoThroughTheCodePageUnlessItKeepsAscii) {
  struct Case {
    AnsiToWideFunction CodePage;
    std::string Value;
    std::u16string Units;
  };
  const Case cases[] = {
      {HighBytesMoved, "'a\\b'#8212'c'", u"a\\b\u2014c"},
      {HighBytesMoved, "'\xE9x'#8212' '", u"\u01E9x\u2014 "},
      {BackslashAsYen, "'a\\b'#8212'c'", u"a\u00A5b\u2014c"},
      {BackslashAsYen, "#8212'\\'", u"\u2014\u00A5"},
  };
  const auto saved = AnsiToWide;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Value);
    AnsiToWide = c.CodePage;
    const std::string text = test::Lines({"object A: TA", "  P = " + c.Value, "end"});
    TMemoryStream output;
    TextToBinaryForm({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, output);
    const std::vector<uint8_t> expected =
        test::Form().Signature().Object("TA", "A").Prop("P").WString(c.Units).End().End().Stream();
    EXPECT_EQ(std::vector<uint8_t>(output.Bytes().begin(), output.Bytes().end()), expected);
  }
  AnsiToWide = saved;
}

}  // namespace
}  // namespace quillon
