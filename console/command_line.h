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

// Splits a whole command line; returns the arguments after the program's own path, up to the
// first empty one.
std::vector<std::string> SplitCommandLine(std::string_view line);

// The arguments after the program's own path, up to the first empty one.
std::vector<std::string> CountedArguments(const std::vector<std::string>& argv);

std::vector<std::string> ProgramArguments(const platform::CommandLine& commandLine);

}  // namespace quillon
