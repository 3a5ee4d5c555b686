/*
 * Runs RunQuillon on a standard output that refuses its bytes and checks that it returns 1 and
 * reports through the separate error sink, whose text SplitExceptionText takes apart into class,
 * module and message.
 */
#include "console/top_level.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/exception_text_parts.h"

namespace quillon {
namespace {

class CollectingSink final : public TextSink {
 public:
  bool Write(std::string_view bytes) override {
    // Refused bytes are not kept, so an empty text afterwards shows that nothing was taken.
    if (broken) return false;
    text.append(bytes);
    return true;
  }
  bool IsCharacterDevice() const override { return false; }

  std::string text;
  bool broken = false;
};

ModuleFacts Module() { return {"Quillon", 0}; }

TEST(RunQuillon, TellsOnStandardErrorWhatStandardOutputDidNotTake) {
  CollectingSink output;
  output.broken = true;
  CollectingSink errors;
  OutputChannel out(output);
  EXPECT_EQ(RunQuillon({}, out, errors, Module), 1);
  const auto parts = test::SplitExceptionText(errors.text);
  ASSERT_TRUE(parts) << errors.text;
  EXPECT_EQ(parts->ClassName, "EInOutError");
  EXPECT_EQ(parts->Module, "Quillon");
  EXPECT_EQ(parts->Message, "Cannot write to standard output.");
  EXPECT_EQ(output.text, "");
}

}  // namespace
}  // namespace quillon
