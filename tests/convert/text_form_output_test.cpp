// The binary form handed to the output: taken whole by an empty memory stream, written behind
// what a stream already holds, and refused as a stream that cannot grow by one whose limit it
// passes, in every case the same bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/errors.h"
#include "convert/stream.h"
#include "convert/text_form/text_form.h"
#include "tests/support/form_builder.h"

namespace quillon {
namespace {

std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::vector<uint8_t> Held(const TMemoryStream& stream) {
  return {stream.Bytes().begin(), stream.Bytes().end()};
}

TEST(TextFormOutput, EveryStreamGetsTheSameBytesBehindWhatItHeld) {
  const std::string text = test::Lines(
      {"object A: TA", "  S = 'abc'#9'd'", "  D = {", "    0A0B0C}", "  N = 12", "end"});
  const std::vector<uint8_t> expected = test::Form()
                                            .Signature()
                                            .Object("TA", "A")
                                            .Prop("S")
                                            .String("abc\td")
                                            .Prop("D")
                                            .Binary({0x0A, 0x0B, 0x0C})
                                            .Prop("N")
                                            .Int(12)
                                            .End()
                                            .End()
                                            .Stream();
  TMemoryStream empty;
  TextToBinaryForm(Bytes(text), empty);
  EXPECT_EQ(Held(empty), expected);
  empty.Write("!", 1);  // the stream writes on behind the bytes it took
  EXPECT_EQ(empty.Size(), static_cast<int64_t>(expected.size()) + 1);

  TMemoryStream holding;
  holding.Write("XY", 2);
  TextToBinaryForm(Bytes(text), holding);
  std::vector<uint8_t> behind{'X', 'Y'};
  behind.insert(behind.end(), expected.begin(), expected.end());
  EXPECT_EQ(Held(holding), behind);

  TMemoryStream small(static_cast<int64_t>(expected.size()) - 1);
  try {
    TextToBinaryForm(Bytes(text), small);
    ADD_FAILURE() << "no error";
  } catch (const EStreamError& error) {
    EXPECT_EQ(error.Message(), messages::MemoryStreamExpand);
  }
  EXPECT_EQ(small.Size(), 0);
}

}  // namespace
}  // namespace quillon
