/*
 * Starts wine in a forked child and gathers what it wrote and how it ended. The public calls build
 * a word list and options; Run binds the child's output to a file, pipe or pseudo terminal, and
 * ExecInChild finishes the setup in the child, so the test's own environment and directory stay
 * unchanged. Standard error goes to a temporary file in every mode, which leaves the parent at
 * most one stream to drain while the child runs.
 */
#include "tests/win32/wine_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tests/support/compiled_locale.h"

namespace quillon::test {

namespace {

// The wine command, possibly behind a wrapper that drops the root's right to override file
// permissions, so that read-only files stay read-only for the wine server as for a user.
std::vector<std::string> WineCommand() {
  // The macro holds the words separated by '|': "wrapper|wine" gives {"wrapper", "wine"}. Blanks
  // inside a word survive, as no shell splits it.
  std::vector<std::string> command;
  std::string list = QUILLON_WINE_COMMAND;
  for (size_t start = 0;;) {
    const size_t end = list.find('|', start);
    command.push_back(list.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return command;
}

void SetWineEnvironment(const WineOptions& options) {
  setenv("WINEPREFIX", QUILLON_WINE_PREFIX, 1);
  setenv("WINEDEBUG", "-all", 1);
  unsetenv("DISPLAY");
  // One locale for every run that names none: wine keeps the user's locale in the prefix.
  setenv("LC_ALL", WesternLocale, 1);
  // Applied last, so a caller's LC_ALL or DISPLAY replaces the settings above; of two entries with
  // one name the later wins.
  for (const auto& [name, value] : options.Environment) setenv(name.c_str(), value.c_str(), 1);
}

std::string ReadAll(int descriptor) {
  std::string bytes;
  char block[4096];
  for (;;) {
    const ssize_t count = read(descriptor, block, sizeof block);
    if (count > 0) {
      bytes.append(block, static_cast<size_t>(count));
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      return bytes;  // end of data, or EIO once a terminal's last user has gone
    }
  }
}

// Wine's console draws on a terminal with escape sequences; keep the text, with a move of the
// cursor to the right standing for that many blanks.
std::string ScreenText(const std::string& drawn) {
  // For example, "a", ESC, "[3Cb" becomes "a", three blanks and "b". An ESC not followed by '[' is
  // kept as text.
  std::string text;
  for (size_t at = 0; at < drawn.size(); ++at) {
    if (drawn[at] != '\x1b' || at + 1 >= drawn.size() || drawn[at + 1] != '[') {
      text += drawn[at];
      continue;
    }
    // Parameters run up to the final byte, one from '@' to '~', which names the operation; 'C' is
    // the move to the right, by one column when no count is given.
    size_t end = at + 2;
    while (end < drawn.size() && !(drawn[end] >= '@' && drawn[end] <= '~')) ++end;
    if (end < drawn.size() && drawn[end] == 'C') {
      const std::string count = drawn.substr(at + 2, end - at - 2);
      text.append(count.empty() ? 1 : std::stoul(count), ' ');
    }
    // The loop's own increment steps past the final byte; a sequence cut off by the end of the
    // data ends the loop.
    at = end;
  }
  return text;
}

// Returns the master side for the parent to read. O_NOCTTY keeps it from becoming the test's own
// controlling terminal.
int OpenTerminal(std::string& slaveName) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    throw std::runtime_error("no pseudo terminal");
  }
  slaveName = ptsname(master);
  return master;
}

// Runs in the child after fork and leaves only through exec or _exit, which skips the exit
// handlers and stdio buffers copied from the test. A failed chdir shows as exit code 126, a failed
// exec as 127.
[[noreturn]] void ExecInChild(const std::vector<std::string>& command, const WineOptions& options,
                              int output, const std::string& terminal, int errors) {
  if (!terminal.empty()) {
    // In a session of its own the child has no controlling terminal, so it is detached from the
    // one the tests run on before it opens the new one.
    setsid();
    output = open(terminal.c_str(), O_RDWR);
    termios mode;
    tcgetattr(output, &mode);
    // Raw mode stops the terminal from turning "\n" into "\r\n" on the way to the parent.
    cfmakeraw(&mode);
    tcsetattr(output, TCSANOW, &mode);
  }
  const int nothing = open("/dev/null", O_RDONLY);
  dup2(nothing, STDIN_FILENO);
  dup2(output, STDOUT_FILENO);
  dup2(errors, STDERR_FILENO);
  if (chdir(options.WorkingDirectory.c_str()) != 0) _exit(126);
  SetWineEnvironment(options);
  std::vector<char*> argv;
  // The pointers refer to the strings in command, which stay alive until exec replaces the
  // process.
  for (const auto& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

// Tests run in parallel, each in its own process.
std::filesystem::path UniqueFile(const char* extension) {
  // The process id separates parallel tests, the counter the files within one: process 4711 starts
  // with quillon-wine-4711-1.out and quillon-wine-4711-2.err.
  static int files = 0;
  return std::filesystem::temp_directory_path() /
         ("quillon-wine-" + std::to_string(getpid()) + "-" + std::to_string(++files) + extension);
}

int CreateFile(const std::filesystem::path& name) {
  return open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
}

std::string TakeFile(const std::filesystem::path& name) {
  std::ifstream file(name, std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(file), {});
  std::filesystem::remove(name);
  return bytes;
}

WineRun Run(const std::vector<std::string>& command, const WineOptions& options) {
  std::string terminal;
  int readEnd = -1;
  int writeEnd = -1;
  const auto outputFile = UniqueFile(".out");
  const auto errorFile = UniqueFile(".err");
  const int errors = CreateFile(errorFile);
  switch (options.Output) {
    case OutputKind::File: writeEnd = CreateFile(outputFile); break;
    case OutputKind::Pipe: {
      int ends[2];
      if (pipe(ends) != 0) throw std::runtime_error("no pipe");
      readEnd = ends[0];
      writeEnd = ends[1];
      break;
    }
    // writeEnd stays -1 here: the child opens the terminal itself by name, after setsid.
    case OutputKind::Terminal: readEnd = OpenTerminal(terminal); break;
  }
  const pid_t child = fork();
  if (child == 0) ExecInChild(command, options, writeEnd, terminal, errors);
  // A pipe reports its end only when no writer is left, so with this copy open ReadAll would never
  // return.
  if (writeEnd >= 0) close(writeEnd);
  close(errors);
  WineRun run;
  // Drained before waitpid: a child that fills the pipe blocks until someone reads, and would
  // never exit.
  if (readEnd >= 0) {
    run.Output = ReadAll(readEnd);
    close(readEnd);
  }
  if (options.Output == OutputKind::Terminal) run.Output = ScreenText(run.Output);
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal has no exit code and gives -1.
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (options.Output == OutputKind::File) run.Output = TakeFile(outputFile);
  run.Errors = TakeFile(errorFile);
  return run;
}

}  // namespace

WineRun RunUnderWine(const std::filesystem::path& program,
                     const std::vector<std::string>& arguments, const WineOptions& options) {
  auto command = WineCommand();
  command.push_back(program.string());
  command.insert(command.end(), arguments.begin(), arguments.end());
  return Run(command, options);
}

WineRun RunCommandLine(const std::filesystem::path& program, const std::string& commandLine,
                       const WineOptions& options, const HeldFile& held) {
  // The helper gets the program and its command line through the environment, so the text does not
  // pass through wine's quoting of arguments.
  WineOptions launch = options;
  launch.Environment.emplace_back("QUILLON_PROGRAM", WindowsPath(program));
  launch.Environment.emplace_back("QUILLON_COMMAND_LINE", commandLine);
  if (!held.Name.empty()) {
    launch.Environment.emplace_back("QUILLON_HOLD_FILE", held.Name);
    launch.Environment.emplace_back("QUILLON_HOLD_MODE",
                                    held.As == HeldFile::SharedWriter ? "write" : "read");
  }
  return RunUnderWine(HelperExe("launch_command_line"), {}, launch);
}

WineOptions InWineLocale(const char* locale, OutputKind output) {
  WineOptions options;
  options.Environment = {{"LC_ALL", locale}};
  options.Output = output;
  return options;
}

std::optional<WineOptions> InHostLocale(const char* locale) {
  const std::string name = locale;
  // The part before the full stop names the locale source: "ja_JP.UTF-8" gives "ja_JP".
  const auto locales = CompiledLocale(name, name.substr(0, name.find('.')), "UTF-8");
  if (!locales) return std::nullopt;
  WineOptions options = InWineLocale(locale);
  options.Environment.emplace_back("LOCPATH", locales->string());
  return options;
}

std::string WindowsPath(const std::filesystem::path& path) {
  // A relative path is resolved against the test's current directory, not the run's
  // WorkingDirectory. "/tmp/a.dfm" becomes "Z:\tmp\a.dfm".
  std::string name = "Z:" + std::filesystem::absolute(path).string();
  for (char& byte : name) {
    if (byte == '/') byte = '\\';
  }
  return name;
}

std::filesystem::path QuillonExe() { return QUILLON_WIN32_QUILLON; }

std::filesystem::path WQuillonExe() { return QUILLON_WIN32_WQUILLON; }

std::filesystem::path HelperExe(const std::string& name) {
  return std::filesystem::path(QUILLON_WIN32_PROGRAMS_DIR) / (name + ".exe");
}

}  // namespace quillon::test
