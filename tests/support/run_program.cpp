/*
 * Runs a program in a child process and gathers its output and the way it ended, and keeps
 * temporary directories for tests. The parent prepares arguments, environment and pipes before the
 * fork; the child then sets up its descriptors, limits, group, directory and user, in that order,
 * and becomes the program. Meanwhile the parent reads both pipes to their ends and only then waits
 * for the child.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace quillon::test {

namespace {

// Reads errno, so it must directly follow the call that failed.
[[noreturn]] void Fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// Both ends close on exec, so the program keeps just the copies that dup2 makes, which lack that
// flag. A closed end becomes -1, so closing it again does nothing.
struct Pipe {
  std::array<int, 2> Ends{-1, -1};
  Pipe() {
    if (::pipe2(Ends.data(), O_CLOEXEC) != 0) Fail("pipe");
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  void CloseRead() { CloseEnd(0); }
  void CloseWrite() { CloseEnd(1); }

 private:
  void CloseEnd(size_t which) {
    if (Ends[which] >= 0) ::close(Ends[which]);
    Ends[which] = -1;
  }
};

// In the child: only async-signal-safe calls until exec; any failure ends it with 127.
// This process's environment with the given NAME=value entries in place of their namesakes.
std::vector<std::string> Environment(const std::vector<std::string>& changes) {
  std::vector<std::string> entries;
  const auto name = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string current = *entry;
    // Compares whole names, so a change to PATH leaves PATH_INFO alone.
    const bool replaced =
        std::any_of(changes.begin(), changes.end(),
                    [&](const std::string& change) { return name(change) == name(current); });
    if (!replaced) entries.push_back(current);
  }
  entries.insert(entries.end(), changes.begin(), changes.end());
  return entries;
}

[[noreturn]] void StartChild(const std::vector<char*>& argv, const std::vector<char*>& envp,
                             const std::filesystem::path& directory, const RunOptions& options,
                             int stdoutFd, int stderrFd) {
  const int input = ::open("/dev/null", O_RDONLY);
  if (input < 0 || ::dup2(input, 0) < 0 || ::dup2(stderrFd, 2) < 0) ::_exit(127);
  // A negative stdoutFd asks for a program that starts with no descriptor 1 at all.
  if (stdoutFd >= 0 ? ::dup2(stdoutFd, 1) < 0 : ::close(1) != 0) ::_exit(127);
  // Where the parent itself lacked a standard descriptor, open may have returned one of 0 to 2,
  // which must stay.
  if (input > 2) ::close(input);
  // The program must cope with SIGPIPE and SIGXFSZ itself, so it starts with the default actions.
  ::signal(SIGPIPE, SIG_DFL);
  ::signal(SIGXFSZ, SIG_DFL);
  const auto limitTo = [](int resource, rlim_t bytes) {
    // Soft and hard limit are the same, so an unprivileged program cannot raise it again.
    const rlimit limit{bytes, bytes};
    if (::setrlimit(resource, &limit) != 0) ::_exit(127);
  };
  if (options.FileSizeLimit) limitTo(RLIMIT_FSIZE, static_cast<rlim_t>(*options.FileSizeLimit));
  if (options.AddressSpaceLimit) limitTo(RLIMIT_AS, *options.AddressSpaceLimit);
  if (options.DataLimit) limitTo(RLIMIT_DATA, *options.DataLimit);
  // Joined before the change of directory and user, so a relative path counts from the parent's
  // directory and the write is made with the rights the child started with.
  if (options.ControlGroup) {
    const int procs = ::open(options.ControlGroup->c_str(), O_WRONLY);
    if (procs < 0 || ::write(procs, "0", 1) != 1 || ::close(procs) != 0) ::_exit(127);
  }
  if (::chdir(directory.c_str()) != 0) ::_exit(127);
  // The user goes last: once it is an ordinary one, the process may no longer change its groups.
  if (options.As && (::setgroups(0, nullptr) != 0 || ::setgid(options.As->Group) != 0 ||
                     ::setuid(options.As->User) != 0)) {
    ::_exit(127);
  }
  ::execvpe(argv[0], argv.data(), envp.data());
  ::_exit(127);
}

// Reads both pipes to their ends without letting either fill up.
void Collect(int outFd, int errFd, std::string& out, std::string& err) {
  std::array<pollfd, 2> fds{pollfd{outFd, POLLIN, 0}, pollfd{errFd, POLLIN, 0}};
  std::array<std::string*, 2> into{&out, &err};
  int open = 0;
  for (auto& fd : fds) open += fd.fd >= 0 ? 1 : 0;
  std::array<char, 4096> block;
  while (open > 0) {
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      Fail("poll");
    }
    for (size_t i = 0; i < fds.size(); ++i) {
      // A hang-up also sets revents, without POLLIN; the read then returns 0 and ends that pipe.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t got = ::read(fds[i].fd, block.data(), block.size());
      if (got > 0) {
        into[i]->append(block.data(), static_cast<size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        // poll passes over negative descriptors. A read error other than an interruption counts as
        // the end too.
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& command,
                      const std::filesystem::path& directory, const RunOptions& options) {
  if (command.empty()) throw std::invalid_argument("nothing to run");
  std::vector<char*> argv;
  for (const auto& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  // envp points into these strings, so they must live until the child has been forked.
  const std::vector<std::string> environment = Environment(options.Environment);
  std::vector<char*> envp;
  for (const auto& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  Pipe out;
  Pipe err;
  int stdoutFd = out.Ends[1];
  int full = -1;
  // With no reader left before the fork, the program's first write meets a broken pipe. Collect
  // skips the end, now -1.
  if (options.Stdout == StdoutKind::ClosedPipe) out.CloseRead();
  if (options.Stdout == StdoutKind::Closed) stdoutFd = -1;
  if (options.Stdout == StdoutKind::Full) {
    // Every write to this device fails as if the disk were full.
    full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0) Fail("/dev/full");
    stdoutFd = full;
  }
  const pid_t child = ::fork();
  if (child < 0) Fail("fork");
  if (child == 0) StartChild(argv, envp, directory, options, stdoutFd, err.Ends[1]);
  if (full >= 0) ::close(full);
  // While the parent held a writing end open, the pipe would never report its end and Collect
  // would not return.
  out.CloseWrite();
  err.CloseWrite();
  ProgramRun run;
  // Must come before waitpid: a program that writes more than a pipe holds would block, and the
  // parent would wait for it forever.
  Collect(out.Ends[0], err.Ends[0], run.Stdout, run.Stderr);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) Fail("waitpid");
  }
  // An exit code of 127 can also mean that the child failed before it became the program.
  if (WIFEXITED(status)) run.ExitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.Signal = WTERMSIG(status);
  return run;
}

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quillon-XXXXXX").string();
  // Replaces the X's in the string itself, so pattern afterwards holds the real path.
  if (::mkdtemp(pattern.data()) == nullptr) Fail("mkdtemp");
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  // Takes the error instead of an exception, which must not leave a destructor; what cannot be
  // removed stays behind.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace quillon::test
