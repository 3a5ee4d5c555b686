// The process-wide facts of the conversion, fixed by the front end at start.
#pragma once

#include <bitset>
#include <string>
#include <string_view>

namespace quillon {

// Written between integer and fraction digits; "." while a conversion runs.
extern char DecimalMark;

// Whether the ANSI code page has two-byte characters, and which bytes lead them.
extern bool DoubleByteSystem;
using LeadBytes = std::bitset<256>;
extern LeadBytes LeadByteSet;

// UTF-16 text in the ANSI code page, unrepresentable characters as the default character.
using WideToAnsiFunction = std::string (*)(std::u16string_view text);
extern WideToAnsiFunction WideToAnsi;

}  // namespace quillon
