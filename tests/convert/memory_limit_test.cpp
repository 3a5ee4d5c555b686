// An output stream that cannot grow ends the conversion with the stream's own error.
#include <gtest/gtest.h>

#include <string>

#include "convert/errors.h"
#include "convert/form_text.h"
#include "tests/support/form_builder.h"

namespace quillon {
namespace {

using test::Form;

TEST(TMemoryStream, RefusesToGrowPastItsLimit) {
  TMemoryStream stream(10);
  const std::string bytes(8, 'x');
  EXPECT_EQ(stream.Write(bytes.data(), 8), 8);
  try {
    stream.Write(bytes.data(), 8);
    FAIL() << "the stream grew past its limit";
  } catch (const EStreamError& error) {
    EXPECT_STREQ(error.ClassName(), "EStreamError");
    EXPECT_EQ(error.Message(), "Out of memory while expanding memory stream");
  }
  EXPECT_EQ(stream.Size(), 8);  // the refused write left the data as it was
  EXPECT_THROW(stream.SetSize(11), EStreamError);
}

TEST(TMemoryStream, RefusesSizesBeyondTheAddressSpace) {
  TMemoryStream stream;
  EXPECT_THROW(stream.SetSize(INT64_MAX), EStreamError);
  stream.Seek(INT64_MAX - 4);
  EXPECT_THROW(stream.Write("abcd", 4), EStreamError);
}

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
