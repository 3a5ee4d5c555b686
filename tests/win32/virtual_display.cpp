/*
 * Runs an Xvfb child process for the lifetime of the object, learning its display number through a
 * pipe.
 */
#include "tests/win32/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace quillon::test {

// Xvfb picks the display itself and writes its number into the pipe once it serves it.
VirtualDisplay::VirtualDisplay() {
  int ends[2];
  if (pipe(ends) != 0) return;
  server_ = fork();
  if (server_ == 0) {
    close(ends[0]);
    const int nothing = open("/dev/null", O_RDWR);
    dup2(nothing, STDIN_FILENO);
    dup2(nothing, STDOUT_FILENO);
    dup2(nothing, STDERR_FILENO);
    const std::string descriptor = std::to_string(ends[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", descriptor.c_str(), "-screen", "0", "1024x768x24",
           "-nolisten", "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  // Once the parent's copy is closed, an Xvfb that fails to start ends the pipe, so read returns 0
  // and the name stays empty.
  close(ends[1]);
  std::string number;
  pollfd ready{ends[0], POLLIN, 0};
  while (server_ > 0 && poll(&ready, 1, 20000) > 0) {
    char c = 0;
    if (read(ends[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(ends[0]);
  if (!number.empty()) name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
  // kill with -1 would signal every process the user may signal, so a failed pipe or fork must
  // stop here.
  if (server_ <= 0) return;
  kill(server_, SIGTERM);
  waitpid(server_, nullptr, 0);
}

}  // namespace quillon::test
