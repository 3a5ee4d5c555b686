/*
 * Composes the closing message for an uncaught exception: ExceptionText joins the class, module
 * and code offset, then the message with its full stop.
 */
#include "console/exception_text.h"

#include <array>
#include <cstdio>

namespace quillon {

std::string CodeOffsetText(std::uintptr_t address, std::uintptr_t base) {
  // The order matters: address >= base keeps the unsigned subtraction from wrapping. With base
  // 0x400000, address 0x401234 gives 00001234.
  const bool known = address != 0 && address >= base && address - base <= UINT32_MAX;
  const auto offset = known ? static_cast<uint32_t>(address - base) : uint32_t{0};
  // Eight digits and the terminating zero.
  std::array<char, 9> digits{};
  std::snprintf(digits.data(), digits.size(), "%08X", static_cast<unsigned>(offset));
  return digits.data();
}

std::string WithFullStop(std::string_view message) {
  std::string text(message);
  if (!text.empty() && text.back() != '.') text.push_back('.');
  return text;
}

std::string ExceptionText(const ExceptionFacts& error, const ModuleFacts& module) {
  std::string text = "Exception ";
  text.append(error.ClassName)
      .append(" in module ")
      .append(module.FileName)
      .append(" at ")
      .append(CodeOffsetText(error.RaiseAddress, module.Base))
      .append(".\n")
      .append(WithFullStop(error.Message));
  return text;
}

}  // namespace quillon
