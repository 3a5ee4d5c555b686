// Our layer over the operating system. Nothing outside platform/ includes OS headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/process_facts.h"
#include "convert/stream.h"

namespace quillon::platform {

// The command line as the system hands it over. Windows keeps one line that the program splits
// itself; a POSIX shell has split it already, and Line stays empty.
struct CommandLine {
  std::optional<std::string> Line;
  std::vector<std::string> Arguments;  // the program's own path first
};
CommandLine ProcessCommandLine(int argc, char** argv);

// Opens the existing file for reading and writing and closes it at once.
bool ProbeInput(const std::string& name);
// Creates the file or empties an existing one, and closes it at once.
bool ProbeOutput(const std::string& name);
// True when both names denote one existing file, however they are spelled.
bool SameExistingFile(const std::string& first, const std::string& second);

// Loads the whole file (read only); EFOpenError when it cannot be opened.
void LoadFile(const std::string& name, TMemoryStream& stream);
// Creates or replaces the file with the stream's bytes; EFCreateError, or EWriteError when
// it cannot be written in full.
void SaveFile(const std::string& name, const TMemoryStream& stream);

// Standard output and standard error. A write to a closed pipe must fail as a write, not end
// the process: PrepareStandardOutput, called once at start, sees to that.
void PrepareStandardOutput();
bool StdoutIsCharacterDevice();
bool StderrIsTerminal();
bool WriteStdout(const char* bytes, size_t count);
bool WriteStderr(const char* bytes, size_t count);

// Loads everything standard input delivers until its end; EReadError when it cannot be read.
void LoadStandardInput(TMemoryStream& stream);

// The running program's file name without its directory, and the address it is loaded at.
std::string ModuleFileName();
std::uintptr_t ModuleBase();

// The user's locale and the ANSI code page.
char LocaleDecimalMark();
struct CodePageFacts {
  bool DoubleByte = false;
  LeadBytes Leads;
};
CodePageFacts SystemCodePage();
std::string WideToAnsi(std::u16string_view text);

// Asks the system to back a large memory block with large pages; only a hint.
void AdviseLargeBlock(void* block, size_t size);

}  // namespace quillon::platform
