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

// A closed pipe then fails the write with EPIPE, which the channel reports, instead of
// ending the process without a word.
void PrepareStandardOutput() { std::signal(SIGPIPE, SIG_IGN); }

bool StdoutIsCharacterDevice() { return ::isatty(STDOUT_FILENO) == 1; }

bool WriteStdout(const char* bytes, size_t count) { return WriteAll(STDOUT_FILENO, bytes, count); }

bool WriteStderr(const char* bytes, size_t count) { return WriteAll(STDERR_FILENO, bytes, count); }

}  // namespace quillon::platform
