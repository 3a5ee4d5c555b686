// Our layer over the operating system. Nothing outside platform/ includes OS headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/process_facts.h"
#include "convert/stream.h"

namespace quillon::platform {

// The command line as the system hands it over. Windows keeps one line that the program splits
// itself, in the ANSI code page and in UTF-16; a POSIX shell has split it already, and both
// lines stay empty.
struct CommandLine {
  std::optional<std::string> Line;
  std::optional<std::u16string> WideLine;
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

// Creates or replaces the file so that it holds either its old bytes or all the new ones, never
// a part: the bytes go to a temporary file in the same directory, which is flushed to the disk
// and then renamed over the name. A replaced file keeps its mode; a symbolic link is followed,
// so the file it names is replaced. EFCreateError when the temporary file cannot be made,
// EWriteError when the bytes cannot be written or renamed; the temporary file is gone then.
void ReplaceFileAtomically(const std::string& name, std::span<const uint8_t> bytes);

// What a name denotes. A symbolic link is told as one, with the kind of what it points to.
enum class PathKind { Missing, File, Directory, Other };
struct PathFacts {
  PathKind Kind = PathKind::Missing;
  bool SymbolicLink = false;
  // Tells directories apart however they are reached, so a walk that follows links can stop
  // where it has been before.
  uint64_t Volume = 0;
  uint64_t Index = 0;
};
PathFacts FactsOf(const std::string& name);
// The entry names of a directory, "." and ".." left out, in no particular order; no answer when
// it cannot be read.
std::optional<std::vector<std::string>> DirectoryEntries(const std::string& name);
// The name of an entry of the directory, with the system's separator.
std::string JoinPath(const std::string& directory, const std::string& entry);
// Creates the directory and those above it that are missing; false when it cannot.
bool CreateDirectories(const std::string& name);

// An interrupt (Ctrl+C, SIGINT, SIGTERM) noted instead of ending the process, so that a long run
// can finish the files it is writing and stop; a second one ends the process as usual.
void WatchInterrupts();
bool Interrupted();

// Standard output and standard error. A write to a closed pipe, or one past the file-size limit,
// must fail as a write, not end the process: PrepareWrites, called once at start, sees to that.
void PrepareWrites();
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
// Both of the above from one look-up of the locale, for the start of a program.
struct LocaleFacts {
  char DecimalMark = '.';
  CodePageFacts CodePage;
};
LocaleFacts UserLocaleFacts();
std::string WideToAnsi(std::u16string_view text);
// The text in the ANSI code page when the code page holds every character of it as it is;
// nothing when one would become a look-alike or the default character. A name that does not
// convert exactly would name another file.
std::optional<std::string> ExactAnsiText(std::u16string_view text);
void AnsiToWide(std::string_view text, std::u16string& wide);

// Asks the system to back a large memory block with large pages; only a hint.
void AdviseLargeBlock(void* block, size_t size);

// The most memory the process may still take (the core's MemoryCap): the least of 2 GiB, the
// address-space and data limits less what the process uses of them, and its control group's
// memory limit less what the group uses, with a reserve kept back for the rest of the process.
int64_t ProcessMemoryCap();

}  // namespace quillon::platform
