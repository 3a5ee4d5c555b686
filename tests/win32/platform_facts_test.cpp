// The Win32 layer's answers about the process under wine: module, code address, and the kind
// of standard output.
#include "tests/win32/platform_facts.h"

#include <gtest/gtest.h>

namespace quillon::test {
namespace {

TEST(PlatformFacts, ModuleNameIsTheProgramFileWithoutDirectory) {
  EXPECT_EQ(PlatformFacts({})["module"], "platform_facts.exe");
}

TEST(PlatformFacts, RaiseAddressIsCountedFromTheModuleBase) {
  const auto offset = std::stoul(PlatformFacts({})["raise-offset"], nullptr, 16);
  // Past the image's headers, inside a program of a few megabytes at most.
  EXPECT_GE(offset, 0x1000u);
  EXPECT_LT(offset, 0x1000000u);
}

TEST(PlatformFacts, OnlyAConsoleIsACharacterDevice) {
  for (auto [output, answer] : {std::pair{OutputKind::File, "0"}, std::pair{OutputKind::Pipe, "0"},
                                std::pair{OutputKind::Terminal, "1"}}) {
    EXPECT_EQ(PlatformFacts(InWineLocale(WesternLocale, output))["character-device"], answer);
  }
}

}  // namespace
}  // namespace quillon::test
