// Real forms both ways: binary -> text -> binary gives back the very bytes, and the texts the
// environment saved come back from their binary form as our canonical text of the same content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "convert/form_text.h"
#include "convert/text_form/text_form.h"
#include "tests/support/corpus_files.h"
#include "tests/support/form_builder.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;
using test::FormFiles;
using test::ReadFile;
using test::WithCrLfLineEnds;

const fs::path CorpusDir = QUILLON_CORPUS_DIR;

struct Back {
  std::vector<uint8_t> Bytes;
  std::string Error;  // empty when the text parsed
};

Back ToResource(const std::string& text, TextFormOptions options = {}) {
  TMemoryStream output;
  Back back;
  try {
    TextToResourceForm({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, output,
                       options);
  } catch (const Exception& error) {
    back.Error = error.Message();
  }
  back.Bytes.assign(output.Bytes().begin(), output.Bytes().end());
  return back;
}

// The offset of the first differing byte, or -1.
int64_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  const auto [at, unused] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  if (at == a.end() && a.size() == b.size()) return -1;
  return at - a.begin();
}

// Files whose binary does not come back byte for byte, by the number their names begin with,
// and why: each difference is a choice of the environment that the text cannot show.
constexpr const char* WholeExtended =
    "extended values that are whole numbers: their text is an integer's, which comes back as the "
    "smallest integer kind";
constexpr const char* WideAndUtf8 =
    "recent versions' form holding both wide and UTF-8 strings for text with codes above 127, "
    "which the text cannot tell apart: with the option all come back as UTF-8 strings";
const std::map<std::string, std::string> BinariesThatDiffer = {
    {"023", WholeExtended},
    {"036", "6,924 bytes of other data after the root object, which the text never holds"},
    {"059", WholeExtended},
    {"061", WholeExtended},
    {"066", WholeExtended},
    {"093", WideAndUtf8},
    {"094", WideAndUtf8},
    {"095", WideAndUtf8},
    {"103", WholeExtended},
    {"104", WholeExtended},
    {"105", WholeExtended},
    {"106", WholeExtended},
    {"107", WholeExtended},
    {"108", WholeExtended},
    {"109", WholeExtended},
    {"114", WideAndUtf8},
    {"115", "wide and UTF-8 strings as in 093, and whole extended values"},
    {"116",
     "whole extended values, and extended values whose 15 digits do not restore all 64 bits"},
    {"117", "wide and UTF-8 strings as in 093, and extended values as in 116"},
    {"118", "wide and UTF-8 strings as in 093, and extended values as in 116"},
    {"127",
     "an empty wide string, which comes back as a byte string like every string without codes "
     "above 255"},
    {"128", WholeExtended},
    {"134", WholeExtended},
    {"135", WholeExtended},
    {"139", WideAndUtf8},
};

class RealForms : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::is_directory(CorpusDir / "binary") || !fs::is_directory(CorpusDir / "text")) {
      GTEST_SKIP() << "no corpus of real form files at " << CorpusDir;
    }
  }
};

// Recent versions' forms, with their UTF-8 strings (tag 20), go both ways with that option.
TEST_F(RealForms, BinaryToTextToBinaryGivesTheSameBytes) {
  int same = 0, differing = 0, utf8 = 0;
  for (const auto& path : FormFiles(CorpusDir / "binary")) {
    const std::string name = path.filename().string();
    const std::vector<uint8_t> original = ReadFile(path);
    auto text = test::ConvertResource(original);
    const bool recent = !text.ErrorClass.empty();
    if (recent) {
      text = test::ConvertResource(original, {.Utf8Strings = true});
      ASSERT_EQ(text.ErrorClass, "") << name;
      ++utf8;
    }
    const Back back = ToResource(text.Text, {.Utf8Strings = recent});
    ASSERT_EQ(back.Error, "") << name;
    const int64_t at = FirstDifference(back.Bytes, original);
    const bool expectedToDiffer = BinariesThatDiffer.contains(name.substr(0, 3));
    if (at < 0) {
      ++same;
      EXPECT_FALSE(expectedToDiffer) << name << " now comes back unchanged";
      continue;
    }
    ++differing;
    EXPECT_TRUE(expectedToDiffer) << name << " differs at byte " << at << " of " << original.size();
    // What differs is never what the text shows.
    EXPECT_EQ(test::ConvertResource(back.Bytes, {.Utf8Strings = recent}).Text, text.Text) << name;
  }
  EXPECT_EQ(utf8, 20);
  EXPECT_EQ(same, 122);
  EXPECT_EQ(differing, static_cast<int>(BinariesThatDiffer.size()));
}

// The texts' content as tokens, independent of layout: strings as their character codes however
// they are cut, quoted or coded, numbers as their values to 14 digits, all else as written.
struct Token {
  enum Kind { Word, Symbol, Number, String } Kind;
  std::string Text;             // word, symbol, or the number's suffix letter
  long double Value = 0;        // number
  std::vector<uint32_t> Codes;  // string
};

bool SameToken(const Token& a, const Token& b) {
  if (a.Kind != b.Kind || a.Text != b.Text) return false;
  if (a.Kind == Token::String) return a.Codes == b.Codes;
  if (a.Kind != Token::Number) return true;
  const long double scale = std::max(std::fabs(a.Value), std::fabs(b.Value));
  return std::fabs(a.Value - b.Value) <= scale * 1e-14L;
}

std::vector<Token> Tokens(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<Token> tokens;
  size_t i = 0;
  const auto at = [&](size_t k) { return k < text.size() ? text[k] : '\0'; };
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const auto isWord = [&](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' ||
           static_cast<unsigned char>(c) >= 128;
  };
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\r' || c == '\n' || c == '\t') {
      ++i;
    } else if (c == '{') {
      std::string digits = "{";
      for (++i; i < text.size() && text[i] != '}'; ++i)
        if (std::isxdigit(static_cast<unsigned char>(text[i]))) digits += text[i];
      ++i;
      tokens.push_back({Token::Word, digits, 0, {}});
    } else if (c == '\'' || c == '#') {
      Token token{Token::String, "", 0, {}};
      for (;;) {
        if (at(i) == '\'') {
          for (++i; i < text.size(); ++i) {
            if (text[i] == '\'' && at(i + 1) == '\'') {
              token.Codes.push_back('\'');
              ++i;
            } else if (text[i] == '\'') {
              break;
            } else {
              token.Codes.push_back(static_cast<unsigned char>(text[i]));
            }
          }
          ++i;
        } else if (at(i) == '#') {
          uint32_t code = 0;
          for (++i; isDigit(at(i)); ++i) code = code * 10 + static_cast<uint32_t>(at(i) - '0');
          token.Codes.push_back(code);
        } else {
          size_t j = i;
          while (at(j) == ' ' || at(j) == '\r' || at(j) == '\n') ++j;
          if (at(j) != '+') break;
          for (++j; at(j) == ' ' || at(j) == '\r' || at(j) == '\n';) ++j;
          i = j;
        }
      }
      tokens.push_back(token);
    } else if (isDigit(c) || ((c == '-' || c == '+') && isDigit(at(i + 1)))) {
      size_t j = i + 1;
      while (isDigit(at(j)) || at(j) == '.' || at(j) == 'E' ||
             ((at(j) == '-' || at(j) == '+') && at(j - 1) == 'E'))
        ++j;
      Token token{
          Token::Number, "", std::strtold(std::string(text.substr(i, j - i)).c_str(), nullptr), {}};
      if (at(j) == 's' || at(j) == 'c' || at(j) == 'd') token.Text = std::string(1, text[j++]);
      tokens.push_back(token);
      i = j;
    } else if (isWord(c)) {
      size_t j = i;
      while (isWord(at(j))) ++j;
      tokens.push_back({Token::Word, std::string(text.substr(i, j - i)), 0, {}});
      i = j;
    } else {
      tokens.push_back({Token::Symbol, std::string(1, c), 0, {}});
      ++i;
    }
  }
  return tokens;
}

std::string Described(const Token& token) {
  switch (token.Kind) {
    case Token::Number: return std::to_string(static_cast<double>(token.Value)) + token.Text;
    case Token::String: {
      std::string codes;
      for (uint32_t code : token.Codes) codes.append(1, '#').append(std::to_string(code));
      return codes;
    }
    default: return token.Text;
  }
}

// Where two texts' contents part, or "" when they hold the same.
std::string ContentDifference(std::string_view a, std::string_view b) {
  const auto x = Tokens(a), y = Tokens(b);
  for (size_t i = 0; i < std::min(x.size(), y.size()); ++i) {
    if (!SameToken(x[i], y[i]))
      return "token " + std::to_string(i) + ": " + Described(x[i]) + " / " + Described(y[i]);
  }
  return x.size() == y.size()
             ? ""
             : "token counts " + std::to_string(x.size()) + " / " + std::to_string(y.size());
}

// Their saved text's code page for the files that hold Shift-JIS bytes.
class ShiftJisFacts {
 public:
  explicit ShiftJisFacts(bool on) {
    if (!on) return;
    DoubleByteSystem = true;
    for (int lead = 0x81; lead <= 0x9F; ++lead) LeadByteSet.set(static_cast<size_t>(lead));
    for (int lead = 0xE0; lead <= 0xFC; ++lead) LeadByteSet.set(static_cast<size_t>(lead));
  }
  ~ShiftJisFacts() {
    DoubleByteSystem = false;
    LeadByteSet.reset();
  }
  ShiftJisFacts(const ShiftJisFacts&) = delete;
  ShiftJisFacts& operator=(const ShiftJisFacts&) = delete;
};

std::set<std::string> ShiftJisFiles() {
  std::ifstream list(CorpusDir / "text" / "shift-jis.list");
  std::set<std::string> names;
  for (std::string line; std::getline(list, line);)
    if (!line.empty()) names.insert(line);
  return names;
}

TEST_F(RealForms, TextToBinaryToTextGivesTheCanonicalTextOfTheSameContent) {
  const std::set<std::string> shiftJis = ShiftJisFiles();
  int exact = 0, canonical = 0, rewritten = 0;
  for (const auto& path : FormFiles(CorpusDir / "text")) {
    const std::string name = path.filename().string();
    const std::vector<uint8_t> original = ReadFile(path);
    const ShiftJisFacts facts(shiftJis.contains(name));
    const Back back = ToResource(std::string(original.begin(), original.end()));
    ASSERT_EQ(back.Error, "") << name;
    const auto text = test::ConvertResource(back.Bytes);
    ASSERT_EQ(text.ErrorClass, "") << name;
    if (text.Text == std::string(original.begin(), original.end())) {
      ++exact;
      continue;
    }
    if (text.Text == WithCrLfLineEnds(original)) {
      ++canonical;
      continue;
    }
    ++rewritten;
    EXPECT_EQ(ContentDifference(std::string(original.begin(), original.end()), text.Text), "")
        << name;
    // Our text of it is canonical: it comes back unchanged.
    const auto again = test::ConvertResource(ToResource(text.Text).Bytes);
    EXPECT_EQ(again.Text, text.Text) << name;
  }
  // Byte for byte; the same after turning LF line ends into CR LF; and the rest: 18-decimal
  // floats, byte-order marks, codes 128 to 255 where our text writes the bytes.
  EXPECT_EQ(exact, 97);
  EXPECT_EQ(canonical, 105);
  EXPECT_EQ(rewritten, 52);
}

}  // namespace
}  // namespace quillon
