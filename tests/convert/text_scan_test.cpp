// The parser's quick scans against their plain twins: every byte value at every place of a run,
// with the text ending at every distance behind it, in buffers of exactly the text's size so
// that the sanitizers see any read past the end.
#include "convert/text_form/text_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace quillon {
namespace {

// Runs of length 0 to 40 made of the bytes of `run`, one byte of every value put at each place,
// the text cut short at each length: the quick scan and the plain one stop at the same byte.
template <typename Quick>
void ExpectSameEnds(const std::string& run, uint8_t kind, Quick quick) {
  for (size_t length = 0; length <= 40; ++length) {
    for (size_t place = 0; place <= length; ++place) {
      for (int byte = 0; byte < 256; ++byte) {
        std::vector<uint8_t> text(length + 1);
        for (size_t i = 0; i < text.size(); ++i)
          text[i] = static_cast<uint8_t>(run[i % run.size()]);
        text[place] = static_cast<uint8_t>(byte);
        const uint8_t* end = text.data() + text.size();
        ASSERT_EQ(quick(text.data(), end), ClassEndPlain(text.data(), end, kind))
            << "length " << length << " place " << place << " byte " << byte;
      }
    }
  }
}

TEST(TextScan, BlanksEndWhereThePlainWayDoes) {
  ExpectSameEnds(" \r\n \t  ", char_class::Blank, BlanksEnd);
}

TEST(TextScan, LineBlanksEndWhereThePlainWayDoes) {
  ExpectSameEnds("\r\n            ", char_class::Blank, LineBlanksEnd);
  ExpectSameEnds("\n      ", char_class::Blank, LineBlanksEnd);
}

TEST(TextScan, NamePartsEndWhereThePlainWayDoes) {
  ExpectSameEnds("Font.Height_09az\xC3\xA9Z", char_class::NamePart, NamePartsEnd);
}

// The window scans read exactly the window's bytes: one byte of every value at every place of
// a window of name parts and of one with line feeds among other bytes.
TEST(TextScan, WindowScansAgreeWithTheirPlainTwins) {
  const std::string parts = "Font.Height_09az\xC3\xA9ZControl12Click";
  const std::string lines = "Left = 1\r\n  Top = 2\n\n  end\r\n  Width";
  for (size_t place = 0; place < NameWindow; ++place) {
    for (int byte = 0; byte < 256; ++byte) {
      std::vector<uint8_t> window(parts.begin(), parts.begin() + NameWindow);
      window[place] = static_cast<uint8_t>(byte);
      ASSERT_EQ(NamePartsWithin(window.data()), NamePartsWithinPlain(window.data()))
          << place << " " << byte;
      ASSERT_EQ(NameEndsWithin(window.data()), NameEndsWithinPlain(window.data()))
          << place << " " << byte;
      window.assign(lines.begin(), lines.begin() + NameWindow);
      window[place] = static_cast<uint8_t>(byte);
      for (const uint8_t last : {uint8_t{'\n'}, uint8_t{'\r'}})
        ASSERT_EQ(LineEndsWithin(window.data(), SixteenBytes::Of(last)),
                  LineEndsWithinPlain(window.data(), last))
            << place << " " << byte;
    }
  }
  // Sixteen bytes against a pattern that differs from them at one place by every byte value.
  for (size_t place = 0; place < 16; ++place) {
    for (int byte = 0; byte < 256; ++byte) {
      std::vector<uint8_t> pattern(parts.begin(), parts.begin() + 16);
      pattern[place] = static_cast<uint8_t>(byte);
      const auto* bytes = reinterpret_cast<const uint8_t*>(parts.data());
      ASSERT_EQ(SameBytes(bytes, pattern.data()), SameBytesPlain(bytes, pattern.data()))
          << place << " " << byte;
    }
  }
  // "Font.Height_09az" and "Left = 1\r\n  Top " share only the "t" of their first words.
  EXPECT_EQ(SameBytes(reinterpret_cast<const uint8_t*>(parts.data()),
                      reinterpret_cast<const uint8_t*>(lines.data())),
            uint32_t{1} << 3);
  const std::vector<uint8_t> all(parts.begin(), parts.begin() + NameWindow);
  EXPECT_EQ(NamePartsWithin(all.data()), NameWindow);  // a run past the window
  EXPECT_EQ(NameEndsWithin(all.data()), 0u);
  const std::vector<uint8_t> text(lines.begin(), lines.begin() + NameWindow);
  EXPECT_EQ(LineEndsWithin(text.data(), SixteenBytes::Of('\n')),
            uint32_t{1} << 9 | uint32_t{1} << 19 | uint32_t{1} << 20 | uint32_t{1} << 27);
  EXPECT_EQ(LineEndsWithin(text.data(), SixteenBytes::Of('\r')),
            uint32_t{1} << 8 | uint32_t{1} << 26);
  // All but "Left", "1", "Top", "2", "end" and "Wi".
  EXPECT_EQ(NameEndsWithin(text.data()),
            ~(0xFu | 1u << 7 | 0x7u << 12 | 1u << 18 | 0x7u << 23 | 0x3u << 30));
}

// The next line's first byte from the line ends of a window, against LineBlanksEnd: every
// kind of line end and indentation behind a piece, the piece ending anywhere on the line, the line
// ending in the window, in the next one or past both, and every guess of the line end and the
// indentation, right or wrong.
TEST(TextScan, NextLineStartsWhereTheBlanksEnd) {
  const std::string ends[] = {"\r\n", "\n", "\r", " \r\n", "\r\n\r\n", "", "\t\n", "\n\r\n"};
  const std::string indents[] = {"",    " ", "    ", "       ", "        ", "            ",
                                 " \t", "\n"};
  for (const size_t lead : {0u, 21u, 22u, 23u, 30u, 53u, 54u, 60u, 64u}) {
    for (const std::string& lineEnd : ends) {
      for (const std::string& indent : indents) {
        for (const char next : {'N', '=', '\r'}) {
          std::string text = std::string(lead, 'x') + "Left = 12" + lineEnd + indent + next;
          text.resize(std::max(text.size() + 40, LineWindow), 'x');
          const auto* window = reinterpret_cast<const uint8_t*>(text.data());
          const uint8_t* end = window + text.size();
          for (const bool crlf : {false, true}) {
            for (unsigned spaces = 0; spaces <= 8; ++spaces) {
              const LineBreak guess = LineBreak::Of(crlf, spaces);
              const uint32_t found = LineEndsWithinPlain(window, guess.Last());
              for (size_t pieceEnd = lead; pieceEnd <= lead + 10; ++pieceEnd)
                ASSERT_EQ(NextLineStart(window + pieceEnd, window, found, end, guess),
                          LineBlanksEnd(window + pieceEnd, end))
                    << testing::PrintToString(lineEnd + indent + next) << " " << lead << " "
                    << pieceEnd << " " << crlf << " " << spaces;
            }
          }
        }
      }
    }
  }
  // A line that ends at the next window's last byte, with its line break and the longest guessed
  // indentation behind it up to the text's end: nothing past the window is read.
  const std::string tail = std::string(NameWindow + 22, 'x') + "Left = 12\r\n       ";
  const std::vector<uint8_t> text(tail.begin(), tail.end());
  ASSERT_EQ(text.size(), LineWindow);
  const uint8_t* end = text.data() + text.size();
  EXPECT_EQ(NextLineStart(end - 9, text.data(), 0, end, LineBreak::Of(true, 7)), end);
  // Deeper indentations, counted in a second word where the text holds it, up to the text's end.
  for (size_t spaces = 8; spaces <= 17; ++spaces) {
    const std::string line = "Left = 12\r\n" + std::string(spaces, ' ') + "N";
    const std::string deep = std::string(LineWindow - line.size(), 'x') + line;
    const std::vector<uint8_t> bytes(deep.begin(), deep.end());
    const uint8_t* deepEnd = bytes.data() + bytes.size();
    const uint8_t* pieceEnd = deepEnd - spaces - 3;
    for (const unsigned guessed : {0u, 2u, 7u})
      EXPECT_EQ(
          NextLineStart(pieceEnd, deepEnd - LineWindow, 0, deepEnd, LineBreak::Of(true, guessed)),
          deepEnd - 1)
          << spaces << " spaces, " << guessed << " guessed";
  }
}

// Every run of one to four digits, leading zeros included, with any bytes behind it: the short
// way gives what the eight-digit way gives.
TEST(TextScan, ShortRunsOfDigitsAreValuedAsEightAre) {
  for (unsigned count = 1; count <= 4; ++count) {
    for (unsigned number = 0; number < scan_detail::Tens[count]; ++number) {
      for (const uint64_t behind : {uint64_t{0}, ~uint64_t{0}, uint64_t{0x3939393939393939u}}) {
        uint64_t word = behind << (8 * count);
        for (unsigned i = 0, rest = number; i < count; ++i, rest /= 10)
          word |= uint64_t{'0' + rest % 10} << (8 * (count - 1 - i));
        ASSERT_EQ(scan_detail::ShortDigitsValue(word, count), number) << count;
        ASSERT_EQ(scan_detail::EightDigitsValue(word << (64 - 8 * count)), number) << count;
      }
    }
  }
}

TEST(TextScan, DigitsAreTakenAsThePlainWayTakesThem) {
  const std::string digits = "9876543210123456789012345";
  for (size_t count = 0; count <= 24; ++count) {
    for (int byte = 0; byte < 256; ++byte) {
      // The run, the byte after it, and the text cut either at the byte or behind it.
      for (const bool cut : {false, true}) {
        std::vector<uint8_t> text(digits.begin(), digits.begin() + static_cast<long>(count));
        if (!cut) text.push_back(static_cast<uint8_t>(byte));
        const uint8_t* end = text.data() + text.size();
        uint64_t quickValue = 7, plainValue = 7;
        int64_t quickCount = 2, plainCount = 2;
        const uint8_t* quick = TakeDigits(text.data(), end, quickValue, quickCount);
        const uint8_t* plain = TakeDigitsPlain(text.data(), end, plainValue, plainCount);
        ASSERT_EQ(quick, plain) << count << " " << byte << " " << cut;
        ASSERT_EQ(quickValue, plainValue) << count << " " << byte << " " << cut;
        ASSERT_EQ(quickCount, plainCount) << count << " " << byte << " " << cut;
        uint64_t integerValue = 7;
        int64_t integerCount = 2;
        ASSERT_EQ(TakeIntegerDigits(text.data(), end, integerValue, integerCount), plain);
        ASSERT_EQ(integerValue, plainValue) << count << " " << byte << " " << cut;
        ASSERT_EQ(integerCount, plainCount) << count << " " << byte << " " << cut;
      }
    }
  }
  // What the digits spell, carried on from the value before them.
  const std::string text = "1234567890123456789.";
  uint64_t value = 0;
  int64_t count = 0;
  const auto* begin = reinterpret_cast<const uint8_t*>(text.data());
  EXPECT_EQ(TakeDigits(begin, begin + text.size(), value, count), begin + 19);
  EXPECT_EQ(value, 1234567890123456789u);
  EXPECT_EQ(count, 19);
  value = 4;
  count = 0;
  TakeDigits(begin, begin + 3, value, count);
  EXPECT_EQ(value, 4123u);
}

// The other bytes than digits among 32 bytes, sixteen at a time: one byte of every value at every
// place of a number's text.
TEST(TextScan, NonDigitsAmongSixteenAgreeWithThePlainTwin) {
  const std::string number = "-12345.678901234567E+12d 1e3 9.0s";
  const auto others = [](const uint8_t* window) {
    return NonDigitsAmongSixteen(window) | NonDigitsAmongSixteen(window + 16) << 16;
  };
  for (size_t place = 0; place < 32; ++place) {
    for (int byte = 0; byte < 256; ++byte) {
      std::vector<uint8_t> window(number.begin(), number.begin() + 32);
      window[place] = static_cast<uint8_t>(byte);
      ASSERT_EQ(others(window.data()), ~DigitsWithinPlain(window.data())) << place << " " << byte;
    }
  }
  const std::vector<uint8_t> window(number.begin(), number.begin() + 32);
  EXPECT_EQ(others(window.data()), ~0xAA67FFBEu);
}

// A number's digits joined across its mark, every count of them split every way, behind bytes
// of any kind: the quick way, the plain one and the digits as one string agree.
TEST(TextScan, MarkedDigitsValueJoinsTheDigitsAroundTheMark) {
  std::mt19937 random(7);
  for (unsigned digits = 1; digits <= 19; ++digits) {
    for (unsigned behind = 0; behind <= digits; ++behind) {
      for (int round = 0; round < 20; ++round) {
        std::string joined;
        for (unsigned i = 0; i < digits; ++i)
          joined.push_back(static_cast<char>('0' + random() % 10));
        if (round == 0) joined.assign(digits, '9');
        std::string text = joined;
        if (behind != digits) text.insert(text.size() - behind, 1, round % 2 == 0 ? '.' : 'x');
        // Bytes of any kind before the number, and the text's end right behind it.
        std::vector<uint8_t> bytes(40);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(round == 1 ? '7' : random());
        bytes.insert(bytes.end(), text.begin(), text.end());
        const uint8_t* end = bytes.data() + bytes.size();
        const uint64_t expected = std::stoull(joined);
        ASSERT_EQ(MarkedDigitsValuePlain(end, digits, behind), expected) << text;
        ASSERT_EQ(MarkedDigitsValue(end, digits, behind), expected) << text;
      }
    }
  }
}

}  // namespace
}  // namespace quillon
