// Runs Windows programs under wine from the host's tests, in the build tree's wine prefix.
#pragma once

#include <filesystem>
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

// Starts the program with exactly this command line (program path included), through the
// launch_command_line helper. holdFile, when not empty, is held open denying writing meanwhile.
WineRun RunCommandLine(const std::filesystem::path& program, const std::string& commandLine,
                       const WineOptions& options = {}, const std::string& holdFile = {});

// Whether the host can run programs in the locale: wine reads host file names and the
// environment in the host locale's character set.
bool HostHasLocale(const char* locale);

// The name wine gives a host path: drive Z: is the host's root.
std::string WindowsPath(const std::filesystem::path& path);

// The cross-built programs.
std::filesystem::path QuillonExe();
std::filesystem::path HelperExe(const std::string& name);

}  // namespace quillon::test
