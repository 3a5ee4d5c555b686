#include "console/command_line.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using Arguments = std::vector<std::string>;

TEST(SplitCommandLine, FollowsTheSplittingRules) {
  const struct {
    std::string line;
    Arguments arguments;
  } cases[] = {
      {"", {}},
      {"quillon", {}},
      {"quillon form.dfm", {"form.dfm"}},
      {"  quillon   form.dfm\tout.txt  ", {"form.dfm", "out.txt"}},
      {"\"C:\\Program Files\\quillon.exe\" form.dfm", {"form.dfm"}},
      // Every code from 1 to 32 separates arguments.
      {"quillon\x01"
       "a\x1F"
       "b\rc\nd",
       {"a", "b", "c", "d"}},
      {"quillon \"my form.dfm\"", {"my form.dfm"}},
      {"quillon my\" \"form.dfm", {"my form.dfm"}},
      {"quillon \"a\"b\"c d\"", {"abc d"}},
      // A quoted stretch runs to the end of the line when its quote is not closed.
      {"quillon \"open ended", {"open ended"}},
      // Pairs of quotes before an argument are skipped, mixed with blanks.
      {"quillon \"\" form.dfm", {"form.dfm"}},
      {"quillon \"\" \"\"\"\" \"\"form.dfm", {"form.dfm"}},
      {"quillon \"\"", {}},
      // Inside an argument a pair of quotes is an empty quoted stretch.
      {"quillon a\"\"b", {"ab"}},
      // Counting stops at the first empty argument: a lone quote at the end is one.
      {"quillon a \"", {"a"}},
      {"quillon a \"\"\"", {"a"}},
      {"quillon a b c", {"a", "b", "c"}},
      // A quoted stretch keeps control characters.
      {"quillon \"a\tb\"", {"a\tb"}},
      // Bytes above 127 are characters like any other.
      {"quillon \x93\x5C.dfm", {"\x93\x5C.dfm"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(SplitCommandLine(c.line), c.arguments);
  }
}

TEST(SplitCommandLine, StopsAtACharacterWithCodeZero) {
  EXPECT_EQ(SplitCommandLine(std::string_view("quillon a\0b", 11)), Arguments({"a"}));
}

// An over-long argument comes through whole; the run refuses it rather than cutting it into
// the name of another file.
TEST(SplitCommandLine, KeepsALongArgumentWhole) {
  const std::string name(MaxArgumentLength + 1000, 'n');
  EXPECT_EQ(SplitCommandLine("quillon " + name + " out.txt"), Arguments({name, "out.txt"}));
}

TEST(CountedArguments, SkipsTheProgramAndStopsAtTheFirstEmptyArgument) {
  EXPECT_EQ(CountedArguments({}), Arguments{});
  EXPECT_EQ(CountedArguments({"quillon"}), Arguments{});
  EXPECT_EQ(CountedArguments({"quillon", "a", "b"}), Arguments({"a", "b"}));
  EXPECT_EQ(CountedArguments({"quillon", "a", "", "b"}), Arguments({"a"}));
  EXPECT_EQ(CountedArguments({"quillon", "", "a"}), Arguments{});
  EXPECT_EQ(CountedArguments({"quillon", "my form.dfm"}), Arguments({"my form.dfm"}));
}

TEST(ProgramArguments, SplitsALineWhereTheSystemGivesOne) {
  EXPECT_EQ(ProgramArguments({"q \"a b\" c", {"ignored", "x"}}), Arguments({"a b", "c"}));
  EXPECT_EQ(ProgramArguments({std::nullopt, {"q", "\"a b\"", "c"}}), Arguments({"\"a b\"", "c"}));
}

}  // namespace
}  // namespace quillon
