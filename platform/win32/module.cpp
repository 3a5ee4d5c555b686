// The running program's module: its file name for the exception text and its load address,
// from which code addresses are counted.
#include <windows.h>

#include <algorithm>

#include "platform/platform.h"

namespace quillon::platform {

namespace {
// Where the name begins after the directory; walked forwards so that a backslash byte that
// ends a double-byte character is not taken for a separator.
size_t NameStart(const std::string& path) {
  size_t start = 0;
  for (size_t at = 0; at < path.size(); ++at) {
    const char byte = path[at];
    if (IsDBCSLeadByte(static_cast<BYTE>(byte))) {
      ++at;
    } else if (byte == '\\' || byte == '/' || byte == ':') {
      start = at + 1;
    }
  }
  return std::min(start, path.size());
}
}  // namespace

std::string ModuleFileName() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(NameStart(path));
}

std::uintptr_t ModuleBase() { return reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr)); }

}  // namespace quillon::platform
