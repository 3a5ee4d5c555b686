// Takes apart the text with which the console program tells an exception that ended it:
// "Exception <class> in module <file> at <8 hex digits>." LF <message> CR LF.
#pragma once

#include <cctype>
#include <optional>
#include <string>
#include <string_view>

namespace quillon::test {

// The pieces of one exception text as SplitExceptionText finds them, copied into strings so that
// they outlive the view they were cut from. A text that departs from the form in a checked place
// gives no parts at all, not some of them.
struct ExceptionTextParts {
  std::string ClassName;
  std::string Module;
  std::string Address;
  std::string Message;
};

inline std::optional<ExceptionTextParts> SplitExceptionText(std::string_view text) {
  constexpr std::string_view Head = "Exception ";
  constexpr std::string_view InModule = " in module ";
  constexpr std::string_view At = " at ";
  constexpr std::string_view Tail = "\r\n";
  if (!text.starts_with(Head) || !text.ends_with(Tail)) return std::nullopt;
  text.remove_prefix(Head.size());
  text.remove_suffix(Tail.size());
  const auto module = text.find(InModule);
  const auto lineFeed = text.find('\n');
  // The first line must hold the module's marker itself; one found only in the message lies behind
  // the line feed and does not count.
  if (module == std::string_view::npos || lineFeed == std::string_view::npos || module > lineFeed) {
    return std::nullopt;
  }
  const std::string_view first = text.substr(0, lineFeed);
  // Searched from the right, so a module path containing " at " stays whole. Exactly 9 characters
  // must follow: eight digits and the full stop.
  const auto at = first.rfind(At);
  if (at == std::string_view::npos || at < module || first.size() != at + At.size() + 9 ||
      !first.ends_with('.')) {
    return std::nullopt;
  }
  ExceptionTextParts parts{
      std::string(first.substr(0, module)),
      std::string(first.substr(module + InModule.size(), at - module - InModule.size())),
      std::string(first.substr(at + At.size(), 8)), std::string(text.substr(lineFeed + 1))};
  // Capitals only: 0040A1B2 passes, 0040a1b2 does not.
  for (char digit : parts.Address) {
    if (!std::isxdigit(static_cast<unsigned char>(digit)) ||
        std::islower(static_cast<unsigned char>(digit))) {
      return std::nullopt;
    }
  }
  return parts;
}

}  // namespace quillon::test
