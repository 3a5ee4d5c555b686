/*
 * Checks the text shown for an exception: one line naming its class, module and code offset, then
 * the message on a second line. Whole texts come first, then the two helpers that supply the
 * closing full stop and the offset.
 */
#include "console/exception_text.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(ExceptionText, NamesClassModuleAddressAndMessage) {
  const ModuleFacts module{"Quillon", 0x400000};
  // 0x40BF67 - 0x400000 = 0xBF67, padded to eight digits.
  EXPECT_EQ(ExceptionText({"EReadError", "Stream read error", 0x40BF67}, module),
            "Exception EReadError in module Quillon at 0000BF67.\nStream read error.");
  EXPECT_EQ(
      ExceptionText({"EFOpenError", "Cannot open file a.dfm", 0x401000}, {"Quillon.exe", 0x400000}),
      "Exception EFOpenError in module Quillon.exe at 00001000.\nCannot open file a.dfm.");
}

// Only the last character decides, so a trailing blank still gets a stop after it; an empty
// message stays empty.
TEST(ExceptionText, AddsAFullStopOnlyWhereOneIsMissing) {
  const struct {
    const char* message;
    const char* text;
  } cases[] = {
      {"Stream read error", "Stream read error."},
      {"Out of memory.", "Out of memory."},
      {"", ""},
      {".", "."},
      {"Cannot open file a.", "Cannot open file a."},
      {"ends in a blank ", "ends in a blank ."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(WithFullStop(c.message), c.text);
  }
}

TEST(ExceptionText, CountsTheAddressFromTheModuleStartInEightUpperCaseDigits) {
  const struct {
    // The largest addresses here need a 64-bit uintptr_t; in a narrower one the braced values
    // would not compile.
    std::uintptr_t address;
    std::uintptr_t base;
    const char* text;
  } cases[] = {
      {0x1000, 0x1000, "00000000"},
      {0x1ABCDEF, 0x1000000, "00ABCDEF"},
      {0x7FFF0000 + 0xFFFFFFFFull, 0x7FFF0000, "FFFFFFFF"},
      // Unknown, before the module, or too far past its start for eight digits.
      {0, 0x1000, "00000000"},
      {0x0FFF, 0x1000, "00000000"},
      {0x7FFF0000 + 0x100000000ull, 0x7FFF0000, "00000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CodeOffsetText(c.address, c.base), c.text);
  }
}

}  // namespace
}  // namespace quillon
