#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/platform.h"

namespace quillon::platform {

namespace {
bool WriteAll(int fd, const char* bytes, size_t count) {
  while (count > 0) {
    const ssize_t put = ::write(fd, bytes, count);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes += put;
    count -= static_cast<size_t>(put);
  }
  return true;
}
}  // namespace

// A closed pipe then fails the write with EPIPE, which the channel reports, and a write past the
// file-size limit fails with EFBIG, which saving reports, instead of either ending the process
// without a word. A standard descriptor that was closed at start gets a read-only stand-in: the
// files the program opens cannot take its number, and writes to it still fail.
void PrepareWrites() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
      const int standIn = ::open("/dev/null", O_RDONLY);
      if (standIn >= 0 && standIn != fd) ::close(standIn);
    }
  }
}

bool StdoutIsCharacterDevice() { return ::isatty(STDOUT_FILENO) == 1; }

bool StderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

bool WriteStdout(const char* bytes, size_t count) { return WriteAll(STDOUT_FILENO, bytes, count); }

bool WriteStderr(const char* bytes, size_t count) { return WriteAll(STDERR_FILENO, bytes, count); }

}  // namespace quillon::platform
