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

// An empty element is how a shell passes "": skipped, as the Windows line's rule skips the pair,
// so both builds count the same arguments.
TEST(CountedArguments, SkipsTheProgramAndEveryEmptyArgument) {
  EXPECT_EQ(CountedArguments({}), Arguments{});
  EXPECT_EQ(CountedArguments({"quillon"}), Arguments{});
  EXPECT_EQ(CountedArguments({"quillon", "a", "b"}), Arguments({"a", "b"}));
  EXPECT_EQ(CountedArguments({"quillon", "a", "", "b"}), Arguments({"a", "b"}));
  EXPECT_EQ(CountedArguments({"quillon", "", "a"}), Arguments({"a"}));
  EXPECT_EQ(CountedArguments({"quillon", "a", "", "b", "c"}), Arguments({"a", "b", "c"}));
  EXPECT_EQ(CountedArguments({"quillon", "", ""}), Arguments{});
  EXPECT_EQ(CountedArguments({"quillon", "my form.dfm"}), Arguments({"my form.dfm"}));
  // The same words as a Windows line split.
  EXPECT_EQ(CountedArguments({"quillon", "form.dfm", "", "out.txt"}),
            SplitCommandLine("quillon form.dfm \"\" out.txt"));
}

std::vector<Argument> Exact(const Arguments& names) {
  std::vector<Argument> arguments;
  for (const auto& name : names) arguments.push_back({name});
  return arguments;
}

TEST(ProgramArguments, SplitsALineWhereTheSystemGivesOne) {
  EXPECT_EQ(ProgramArguments({"q \"a b\" c", std::nullopt, {"ignored", "x"}}), Exact({"a b", "c"}));
  EXPECT_EQ(ProgramArguments({std::nullopt, std::nullopt, {"q", "\"a b\"", "c"}}),
            Exact({"\"a b\"", "c"}));
}

TEST(SplitCommandLine, SplitsTheUtf16LineByTheSameRule) {
  EXPECT_EQ(SplitCommandLine(u"q \"my form.dfm\" \"\" R\u00E9sum\u00E9.txt"),
            std::vector<std::u16string>({u"my form.dfm", u"R\u00E9sum\u00E9.txt"}));
  EXPECT_EQ(SplitCommandLine(u"q a\x01\u0101 \"b"),
            std::vector<std::u16string>({u"a", u"\u0101", u"b"}));
}

// The ANSI line stands a look-alike for a character its code page lacks: a-macron becomes a.
TEST(ProgramArguments, MarksAnArgumentThatDiffersFromItsUtf16Form) {
  const platform::CommandLine line{
      "q Forma.dfm \"Result a.txt\"", u"q Form\u0101.dfm \"Result a.txt\"", {}};
  EXPECT_EQ(ProgramArguments(line),
            (std::vector<Argument>{{"Forma.dfm", false}, {"Result a.txt", true}}));
  const platform::CommandLine output{"q form.dfm Resulta.txt", u"q form.dfm Result\u0101.txt", {}};
  EXPECT_EQ(ProgramArguments(output),
            (std::vector<Argument>{{"form.dfm", true}, {"Resulta.txt", false}}));
  // Lines that split differently leave the arguments without a twin inexact.
  const platform::CommandLine shorter{"q a b", u"q a", {}};
  EXPECT_EQ(ProgramArguments(shorter), (std::vector<Argument>{{"a", true}, {"b", false}}));
}

}  // namespace
}  // namespace quillon
