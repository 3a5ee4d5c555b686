// An output stream that cannot grow ends the conversion with the stream's own error.
#include <gtest/gtest.h>

#include <string>

#include "convert/errors.h"
#include "convert/form_text.h"
#include "tests/support/form_builder.h"

namespace quillon {
namespace {

using test::Form;

// Text well beyond one writer buffer, so the output stream must grow several times.
std::vector<uint8_t> FormOfManyLines() {
  Form form;
  form.Signature().Object("TForm1", "Form1");
  for (int i = 0; i < 2000; ++i) form.Prop("Left").Int(i);
  return form.End().End().Resource();
}

TEST(ConversionIntoALimitedStream, FailsWithTheStreamsOwnError) {
  const auto input = FormOfManyLines();
  for (int64_t limit : {int64_t{0}, int64_t{100}, int64_t{4096}, int64_t{10000}}) {
    SCOPED_TRACE(limit);
    TMemoryStream in;
    in.SetSize(static_cast<int64_t>(input.size()));
    std::copy(input.begin(), input.end(), in.Bytes().begin());
    TMemoryStream out(limit);
    try {
      ResourceFormToText(in, out);
      FAIL() << "the conversion wrote past the output's limit";
    } catch (const Exception& error) {
      EXPECT_STREQ(error.ClassName(), "EStreamError");
      EXPECT_EQ(error.Message(), "Out of memory while expanding memory stream");
    }
    // Whole 4096-byte blocks reached the stream as long as it could take them.
    EXPECT_EQ(out.Size(), limit / 4096 * 4096);
  }
}

}  // namespace
}  // namespace quillon
