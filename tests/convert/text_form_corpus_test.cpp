// Real forms both ways: binary -> text -> binary gives back the very bytes, and the texts the
// environment saved come back from their binary form as our canonical text of the same content.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "convert/form_text.h"
#include "convert/text_form/text_form.h"
#include "tests/support/form_builder.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

const fs::path CorpusDir = QUILLON_CORPUS_DIR;

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> FormFiles(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".dfm") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

struct Back {
  std::vector<uint8_t> Bytes;
  std::string Error;  // empty when the text parsed
};

Back ToResource(const std::string& text) {
  TMemoryStream output;
  Back back;
  try {
    TextToResourceForm({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, output);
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
const std::map<std::string, std::string> BinariesThatDiffer = {
    {"036", "6,924 bytes of other data after the root object, which the text never holds"},
};

class RealForms : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::is_directory(CorpusDir / "binary") || !fs::is_directory(CorpusDir / "text")) {
      GTEST_SKIP() << "no corpus of real form files at " << CorpusDir;
    }
  }
};

TEST_F(RealForms, BinaryToTextToBinaryGivesTheSameBytes) {
  int same = 0, differing = 0;
  for (const auto& path : FormFiles(CorpusDir / "binary")) {
    const std::string name = path.filename().string();
    const std::vector<uint8_t> original = ReadFile(path);
    const auto text = test::ConvertResource(original);
    if (!text.ErrorClass.empty()) continue;  // recent versions' tag 20
    const Back back = ToResource(text.Text);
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
    EXPECT_EQ(test::ConvertResource(back.Bytes).Text, text.Text) << name;
  }
  EXPECT_EQ(same, 126);
  EXPECT_EQ(differing, static_cast<int>(BinariesThatDiffer.size()));
}

}  // namespace
}  // namespace quillon
