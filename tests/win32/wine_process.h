// Runs Windows programs under wine from the host's tests, in the build tree's wine prefix.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillon::test {

// How the program's standard output is bound: a disk file, a pipe, or a terminal, which wine
// presents to the program as a console (a character device).
enum class OutputKind { File, Pipe, Terminal };

struct WineOptions {
  std::filesystem::path WorkingDirectory = std::filesystem::current_path();
  std::vector<std::pair<std::string, std::string>> Environment;
  OutputKind Output = OutputKind::File;
};

struct WineRun {
  // The bytes the program wrote to standard output; on a terminal, the text it shows.
  std::string Output;
  std::string Errors;  // standard error: wine's own messages and traces
  int ExitCode = -1;
};

// Starts `wine program arguments...`; wine builds the command line from the arguments.
WineRun RunUnderWine(const std::filesystem::path& program,
                     const std::vector<std::string>& arguments, const WineOptions& options = {});

// A file that another process holds open while the program runs: for reading, denying others
// the right to write; or for reading and writing, sharing both.
struct HeldFile {
  enum Mode { DenyWriting, SharedWriter };
  std::string Name;  // as Windows names it; empty when no file is held
  Mode As = DenyWriting;
};

// Starts the program with exactly this command line (program path included), through the
// launch_command_line helper.
WineRun RunCommandLine(const std::filesystem::path& program, const std::string& commandLine,
                       const WineOptions& options = {}, const HeldFile& held = {});

// Locales the tests run wine in. Wine takes its code page and locale facts from the name alone.
inline constexpr const char* WesternLocale = "en_US.UTF-8";
inline constexpr const char* JapaneseLocale = "ja_JP.UTF-8";
WineOptions InWineLocale(const char* locale, OutputKind output = OutputKind::File);

// Wine reads the host's file names and environment in the host locale's character set, so a
// test with non-ASCII names also needs the locale on the host: compiled here from the system's
// locale sources and named through LOCPATH. Empty where localedef or the sources are missing.
std::optional<WineOptions> InHostLocale(const char* locale);
inline constexpr const char* NoHostLocale =
    "localedef or the ja_JP locale source is missing (Debian package locales)";

// The name wine gives a host path: drive Z: is the host's root.
std::string WindowsPath(const std::filesystem::path& path);

// The cross-built programs.
std::filesystem::path QuillonExe();
std::filesystem::path WQuillonExe();
std::filesystem::path HelperExe(const std::string& name);

}  // namespace quillon::test
