// Tables of property values for tests: the root object the properties hang on, the text
// around their lines, and a check that runs a table of cases.
//   {"apostrophe", Root().Prop("Caption").String("It's").End().End().Stream(),
//    RootText({"  Caption = 'It'#39's'"})}
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/form_builder.h"

namespace quillon::test {

inline Form Root() {
  Form form;
  form.Signature().Object("TForm1", "Form1");
  return form;
}

// The property lines between the root's header line and its end line, each ended by CR LF.
inline std::string RootText(std::initializer_list<std::string_view> propertyLines) {
  return Lines({"object Form1: TForm1"}) + Lines(propertyLines) + Lines({"end"});
}

inline std::string Repeat(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

struct Case {
  const char* Name;
  std::vector<uint8_t> Input;  // a binary form stream, from its signature
  std::string Expected;
};

// Each input converts completely into exactly its expected text.
inline void ExpectConversions(const std::vector<Case>& cases,
                              const ConversionOptions& options = {}) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto result = ConvertStream(c.Input, options);
    EXPECT_EQ(result.ErrorClass, "");
    EXPECT_EQ(result.ErrorMessage, "");
    EXPECT_EQ(result.Text, c.Expected);
  }
}

}  // namespace quillon::test
