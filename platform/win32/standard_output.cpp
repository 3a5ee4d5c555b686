// The standard output handle as the console's text channel sees it.
#include <windows.h>

#include <algorithm>

#include "platform/platform.h"

namespace quillon::platform {

namespace {
HANDLE StdoutHandle() { return GetStdHandle(STD_OUTPUT_HANDLE); }
}  // namespace

bool StdoutIsCharacterDevice() { return GetFileType(StdoutHandle()) == FILE_TYPE_CHAR; }

bool WriteStdout(const char* bytes, size_t count) {
  const HANDLE output = StdoutHandle();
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

}  // namespace quillon::platform
