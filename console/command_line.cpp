#include "console/command_line.h"

namespace quillon {

namespace {

bool IsBlank(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 1 && code <= 32;
}

// Blanks, control characters and pairs of double quotes, in any mix, before an argument.
size_t SkipGap(std::string_view line, size_t at) {
  for (;;) {
    if (at < line.size() && IsBlank(line[at])) {
      ++at;
    } else if (at + 1 < line.size() && line[at] == '"' && line[at + 1] == '"') {
      at += 2;
    } else {
      return at;
    }
  }
}

// One argument from the position: quoted stretches keep their blanks and lose their quotes.
std::string TakeArgument(std::string_view line, size_t& at) {
  std::string argument;
  bool quoted = false;
  for (; at < line.size(); ++at) {
    const char c = line[at];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && static_cast<unsigned char>(c) <= 32) {
      break;
    } else {
      argument.push_back(c);
    }
  }
  return argument;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> arguments;
  size_t at = 0;
  for (;;) {
    at = SkipGap(line, at);
    std::string argument = TakeArgument(line, at);
    if (argument.empty()) break;
    arguments.push_back(std::move(argument));
  }
  return CountedArguments(arguments);
}

std::vector<std::string> CountedArguments(const std::vector<std::string>& argv) {
  std::vector<std::string> counted;
  for (size_t i = 1; i < argv.size() && !argv[i].empty(); ++i) counted.push_back(argv[i]);
  return counted;
}

std::vector<std::string> ProgramArguments(const platform::CommandLine& commandLine) {
  return commandLine.Line ? SplitCommandLine(*commandLine.Line)
                          : CountedArguments(commandLine.Arguments);
}

}  // namespace quillon
