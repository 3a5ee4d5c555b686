// The text with which an exception that nothing caught ends the console program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillon {

// What the text tells of one exception.
struct ExceptionFacts {
  std::string ClassName;
  std::string Message;
  std::uintptr_t RaiseAddress = 0;  // 0 when unknown
};

// The program file's name and where it is loaded, to count code addresses from.
struct ModuleFacts {
  std::string FileName;
  std::uintptr_t Base = 0;
};

// Eight upper-case hex digits of the address counted from the module's start; 00000000 when the
// address is unknown or lies outside the first 4 GiB of the module.
std::string CodeOffsetText(std::uintptr_t address, std::uintptr_t base);

// The message and a full stop, unless it is empty or ends in one already.
std::string WithFullStop(std::string_view message);

// "Exception <class> in module <file> at <offset>." LF <message with full stop>, no line end.
std::string ExceptionText(const ExceptionFacts& error, const ModuleFacts& module);

}  // namespace quillon
