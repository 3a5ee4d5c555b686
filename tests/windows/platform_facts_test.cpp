// The Win32 layer's answers about the process under wine: module, code address, and the kind
// of standard output.
#include "tests/windows/platform_facts.h"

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
  const std::string locale = "en_US.UTF-8";
  EXPECT_EQ(PlatformFacts(InLocale(locale, OutputKind::File))["character-device"], "0");
  EXPECT_EQ(PlatformFacts(InLocale(locale, OutputKind::Pipe))["character-device"], "0");
  EXPECT_EQ(PlatformFacts(InLocale(locale, OutputKind::Terminal))["character-device"], "1");
}

}  // namespace
}  // namespace quillon::test
