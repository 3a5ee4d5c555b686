// The process-wide facts of the conversion and the hooks the platform sets: every global of the
// core is here. The front end fixes them once at start (InitProcessFacts); afterwards they are
// only read, so conversions on several threads may share them.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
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

// Told of every memory-stream block of TMemoryStream::LargeBlockBytes or more once it has grown,
// so that the platform can back it with large pages: a big conversion otherwise spends much of
// its time faulting in small ones. Nothing by default.
using LargeBlockAdviceFunction = void (*)(void* block, size_t size);
extern LargeBlockAdviceFunction AdviseLargeBlock;

// The most memory the process may still take before the system refuses it or ends the process
// (an address-space, data or control-group limit, less what is in use). Asked whenever a
// memory stream's block of TMemoryStream::LargeBlockBytes or more grows, which then fails as a
// stream that cannot grow instead of the process being killed. Nothing by default: only the
// stream's own limit holds.
using MemoryCapFunction = int64_t (*)();
extern MemoryCapFunction MemoryCap;

// The other way: ANSI text as UTF-16, for the wide strings of a text form, appended to wide so
// that a string's runs need no string of their own each.
using AnsiToWideFunction = void (*)(std::string_view text, std::u16string& wide);
extern AnsiToWideFunction AnsiToWide;

}  // namespace quillon
