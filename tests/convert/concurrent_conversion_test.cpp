// Conversions on several threads at once, as quill runs them: each with its own streams and
// state, sharing only the process-wide facts, which nobody writes while they run. The decimal
// mark belongs to each conversion, so the process's own is never touched. Run under
// ThreadSanitizer by the tsan preset.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <thread>
#include <vector>

#include "convert/process_facts.h"
#include "tests/support/form_builder.h"

namespace quillon {
namespace {

using test::Form;

TEST(ConcurrentConversions, EachWritesItsOwnTextWithAPointAndLeavesTheProcessMark) {
  const char processMark = DecimalMark;
  DecimalMark = ',';  // the user's locale, fixed before any thread starts
  std::vector<std::vector<uint8_t>> forms;
  std::vector<std::string> texts;
  for (int i = 0; i < 8; ++i) {
    const double value = 1.5 + i;
    forms.push_back(Form()
                        .Signature()
                        .Object("TForm1", "Form" + std::to_string(i))
                        .Prop("Scale")
                        .Date(std::bit_cast<uint64_t>(value))
                        .Prop("Caption")
                        .Utf8String("\xC3\xA9")
                        .End()
                        .End()
                        .Resource());
    texts.push_back(
        test::Lines({"object Form" + std::to_string(i) + ": TForm1",
                     "  Scale = " + std::to_string(i + 1) + ".5d", "  Caption = #233", "end"}));
  }
  std::vector<int> mismatches(forms.size(), 0);
  {
    std::vector<std::jthread> threads;
    for (size_t t = 0; t < forms.size(); ++t) {
      threads.emplace_back([&, t] {
        for (int round = 0; round < 200; ++round) {
          const auto result = test::ConvertResource(forms[t], {.Utf8Strings = true});
          if (result.Text != texts[t]) ++mismatches[t];
        }
      });
    }
  }
  for (size_t t = 0; t < forms.size(); ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
  EXPECT_EQ(DecimalMark, ',');
  DecimalMark = processMark;
}

}  // namespace
}  // namespace quillon
