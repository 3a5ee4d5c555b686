// Real form files from the shared corpus: every binary form converts (or fails in order), and
// each binary of a pair converts into exactly the text the environment saved for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/support/corpus_files.h"
#include "tests/support/form_builder.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;
using test::FormFiles;
using test::ReadFile;
using test::WithCrLfLineEnds;

const fs::path CorpusDir = QUILLON_CORPUS_DIR;

// Files whose streams hold the value tag 20, the UTF-8 strings of recent versions, by the
// number their names begin with. Found by their conversions failing on that tag.
const std::set<std::string> BinariesWithTag20 = {"011", "073", "074", "075", "076", "077", "078",
                                                 "079", "084", "085", "093", "094", "095", "113",
                                                 "114", "115", "117", "118", "132", "139"};
const std::set<std::string> PairsWithTag20 = {"012", "014", "015", "016", "017", "018", "019"};

// Recent versions of the environment write floating-point values with 18 decimals: a digit,
// a full stop and 18 more digits.
bool HasEighteenDecimalFloats(const std::string& text) {
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  for (size_t mark = text.find('.', 1); mark != std::string::npos;
       mark = text.find('.', mark + 1)) {
    if (!isDigit(text[mark - 1]) || text.size() - mark <= 18) continue;
    if (std::all_of(text.begin() + static_cast<ptrdiff_t>(mark) + 1,
                    text.begin() + static_cast<ptrdiff_t>(mark) + 19, isDigit)) {
      return true;
    }
  }
  return false;
}

std::string LineAt(const std::string& text, size_t start) {
  const size_t end = text.find("\r\n", start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Where two texts part: the line number and both versions of that line.
std::string FirstDifference(const std::string& ours, const std::string& theirs) {
  const auto [at, unused] = std::mismatch(ours.begin(), ours.end(), theirs.begin(), theirs.end());
  const size_t offset = static_cast<size_t>(at - ours.begin());
  const size_t lineStart = offset == 0 ? 0 : ours.rfind('\n', offset - 1) + 1;
  const auto line =
      std::count(ours.begin(), ours.begin() + static_cast<ptrdiff_t>(lineStart), '\n') + 1;
  return "line " + std::to_string(line) + "\n  ours:   " + LineAt(ours, lineStart) +
         "\n  theirs: " + LineAt(theirs, lineStart);
}

class Corpus : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::is_directory(CorpusDir / "binary") || !fs::is_directory(CorpusDir / "pairs")) {
      GTEST_SKIP() << "no corpus of real form files at " << CorpusDir;
    }
  }
};

TEST_F(Corpus, EveryBinaryFormConvertsOrFailsOnTag20) {
  int withTag20 = 0;
  int converted = 0;
  for (const auto& path : FormFiles(CorpusDir / "binary")) {
    const std::string name = path.filename().string();
    const auto result = test::ConvertResource(ReadFile(path));
    if (BinariesWithTag20.contains(name.substr(0, 3))) {
      ++withTag20;
      EXPECT_EQ(result.ErrorClass, "EReadError") << name;
    } else if (result.ErrorClass.empty()) {
      ++converted;
    } else {
      const size_t lastLine = result.Text.rfind('\n');
      ADD_FAILURE() << name << ": " << result.ErrorClass << " " << result.ErrorMessage << " after: "
                    << result.Text.substr(lastLine == std::string::npos ? 0 : lastLine + 1);
    }
  }
  EXPECT_EQ(withTag20, 20);
  EXPECT_EQ(converted, 127);
}

// With the UTF-8 strings of recent versions converted, every form converts, and a form
// without them gives the same text as without the option.
TEST_F(Corpus, EveryBinaryFormConvertsWithUtf8Strings) {
  int converted = 0;
  for (const auto& path : FormFiles(CorpusDir / "binary")) {
    const std::string name = path.filename().string();
    const std::vector<uint8_t> bytes = ReadFile(path);
    const auto result = test::ConvertResource(bytes, {.Utf8Strings = true});
    if (!result.ErrorClass.empty()) {
      ADD_FAILURE() << name << ": " << result.ErrorClass << " " << result.ErrorMessage;
      continue;
    }
    ++converted;
    if (!BinariesWithTag20.contains(name.substr(0, 3))) {
      EXPECT_EQ(result.Text, test::ConvertResource(bytes).Text) << name;
    }
  }
  EXPECT_EQ(converted, 147);
}

// The pairs compared: those whose text has no 18-decimal floats, and of those with tag 20 only
// when the UTF-8 strings are converted.
int ComparePairs(const ConversionOptions& options) {
  int compared = 0;
  for (const auto& path : FormFiles(CorpusDir / "pairs")) {
    const std::string pair = path.stem().string();
    if (PairsWithTag20.contains(pair) != options.Utf8Strings) continue;
    const std::string expected =
        WithCrLfLineEnds(ReadFile(fs::path(path).replace_extension(".txt")));
    if (HasEighteenDecimalFloats(expected)) continue;
    ++compared;
    const auto result = test::ConvertResource(ReadFile(path), options);
    if (!result.ErrorClass.empty()) {
      ADD_FAILURE() << "pair " << pair << ": " << result.ErrorClass << " " << result.ErrorMessage;
    } else if (result.Text != expected) {
      ADD_FAILURE() << "pair " << pair << " differs at " << FirstDifference(result.Text, expected);
    }
  }
  return compared;
}

TEST_F(Corpus, PairsConvertIntoTheirSavedText) {
  EXPECT_EQ(ComparePairs({}), 17);  // 30 pairs less 7 with tag 20 and 6 with 18-decimal floats
}

TEST_F(Corpus, PairsWithUtf8StringsConvertIntoTheirSavedText) {
  EXPECT_EQ(ComparePairs({.Utf8Strings = true}), 7);
}

}  // namespace
}  // namespace quillon
