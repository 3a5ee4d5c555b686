// The standard output handle as the console's text channel sees it.
#include <windows.h>

#include <algorithm>

#include "platform/platform.h"

namespace quillon::platform {

namespace {
bool WriteAll(DWORD channel, const char* bytes, size_t count) {
  const HANDLE output = GetStdHandle(channel);
  if (output == nullptr || output == INVALID_HANDLE_VALUE) return false;
  while (count > 0) {
    const auto offered = static_cast<DWORD>(std::min<size_t>(count, MAXDWORD));
    DWORD accepted = 0;
    if (!WriteFile(output, bytes, offered, &accepted, nullptr) || accepted == 0) return false;
    bytes += accepted;
    count -= accepted;
  }
  return true;
}
}  // namespace

// A write to a closed pipe or past a quota fails on Windows with an error code and sends no
// signal.
void PrepareWrites() {}

bool StdoutIsCharacterDevice() {
  return GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_CHAR;
}

bool StderrIsTerminal() { return GetFileType(GetStdHandle(STD_ERROR_HANDLE)) == FILE_TYPE_CHAR; }

bool WriteStdout(const char* bytes, size_t count) {
  return WriteAll(STD_OUTPUT_HANDLE, bytes, count);
}

bool WriteStderr(const char* bytes, size_t count) {
  return WriteAll(STD_ERROR_HANDLE, bytes, count);
}

}  // namespace quillon::platform
