// The console program's arguments: the line split by its own rule, or the shell's argv.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace quillon {

// Longer arguments are not cut: a cut name could denote another, existing file. The run refuses
// them as names that cannot be opened.
inline constexpr size_t MaxArgumentLength = 4096;

// One argument as the run uses it. A Windows name whose characters the ANSI code page does not
// all hold comes through the ANSI line with look-alikes in their place, the name of another
// file: it is not Exact, and the run refuses it as a name it cannot open or write.
struct Argument {
  std::string Name;
  bool Exact = true;
  bool operator==(const Argument&) const = default;
};

// Splits a whole command line; returns the arguments after the program's own path, up to the
// first empty one. The UTF-16 form of the line splits by the same rule.
std::vector<std::string> SplitCommandLine(std::string_view line);
std::vector<std::u16string> SplitCommandLine(std::u16string_view line);

// The arguments after the program's own path, the empty ones skipped.
std::vector<std::string> CountedArguments(const std::vector<std::string>& argv);

// Each argument of the ANSI line is held against its UTF-16 form where the system gives both.
std::vector<Argument> ProgramArguments(const platform::CommandLine& commandLine);

}  // namespace quillon
