#include <windows.h>

#include <atomic>

#include "platform/platform.h"

namespace quillon::platform {

namespace {
std::atomic<bool> interrupted{false};

// The first Ctrl+C or Ctrl+Break is only noted; a second one ends the process as usual.
BOOL WINAPI NoteInterrupt(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  return !interrupted.exchange(true);
}
}  // namespace

void WatchInterrupts() { SetConsoleCtrlHandler(NoteInterrupt, TRUE); }

bool Interrupted() { return interrupted.load(); }

}  // namespace quillon::platform
