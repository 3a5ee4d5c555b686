#include "console/command_line.h"

#include <cstdint>
#include <type_traits>

namespace quillon {

namespace {

// The rule reads only codes up to 34, so the ANSI line and its UTF-16 twin split alike.
template <class Char>
bool IsBlank(Char c) {
  const auto code = static_cast<uint32_t>(static_cast<std::make_unsigned_t<Char>>(c));
  return code >= 1 && code <= 32;
}

// Blanks, control characters and pairs of double quotes, in any mix, before an argument.
template <class Char>
size_t SkipGap(std::basic_string_view<Char> line, size_t at) {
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
template <class Char>
std::basic_string<Char> TakeArgument(std::basic_string_view<Char> line, size_t& at) {
  std::basic_string<Char> argument;
  bool quoted = false;
  for (; at < line.size(); ++at) {
    const Char c = line[at];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && (c == 0 || IsBlank(c))) {
      break;
    } else {
      argument.push_back(c);
    }
  }
  return argument;
}

// Every argument after the program's own path, up to the first empty one.
template <class Char>
std::vector<std::basic_string<Char>> Split(std::basic_string_view<Char> line) {
  std::vector<std::basic_string<Char>> arguments;
  size_t at = 0;
  for (bool program = true;; program = false) {
    at = SkipGap(line, at);
    std::basic_string<Char> argument = TakeArgument(line, at);
    if (argument.empty()) break;
    if (!program) arguments.push_back(std::move(argument));
  }
  return arguments;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) { return Split(line); }

std::vector<std::u16string> SplitCommandLine(std::u16string_view line) { return Split(line); }

// An empty element is how a POSIX shell passes "": skipped, as the line's rule skips the pair.
std::vector<std::string> CountedArguments(const std::vector<std::string>& argv) {
  std::vector<std::string> counted;
  for (size_t i = 1; i < argv.size(); ++i) {
    if (!argv[i].empty()) counted.push_back(argv[i]);
  }
  return counted;
}

std::vector<Argument> ProgramArguments(const platform::CommandLine& commandLine) {
  std::vector<Argument> arguments;
  if (!commandLine.Line) {
    for (std::string& name : CountedArguments(commandLine.Arguments))
      arguments.push_back({std::move(name)});
    return arguments;
  }
  const std::vector<std::u16string> wide = commandLine.WideLine
                                               ? SplitCommandLine(*commandLine.WideLine)
                                               : std::vector<std::u16string>();
  for (std::string& name : SplitCommandLine(*commandLine.Line)) {
    const size_t at = arguments.size();
    const bool exact =
        !commandLine.WideLine || (at < wide.size() && platform::ExactAnsiText(wide[at]) == name);
    arguments.push_back({std::move(name), exact});
  }
  return arguments;
}

}  // namespace quillon
