// The console's checks before it converts: open each file the way the conversion will need it
// and close it again at once.
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/file_handle.h"

namespace quillon::platform {

namespace {
constexpr DWORD ProbeAccess = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD ProbeSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;

bool OpenAndClose(const std::string& name, DWORD disposition) {
  FileHandle probe = OpenFile(name.c_str(), ProbeAccess, ProbeSharing, disposition);
  return probe.IsOpen() && probe.Close();
}
}  // namespace

bool ProbeInput(const std::string& name) { return OpenAndClose(name, OPEN_EXISTING); }

bool ProbeOutput(const std::string& name) { return OpenAndClose(name, CREATE_ALWAYS); }

}  // namespace quillon::platform
