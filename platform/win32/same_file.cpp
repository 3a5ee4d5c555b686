// Whether two names denote one existing file: the volume serial number and the file index
// identify a file however its name is spelled (letter case, relative or absolute, short or
// long form, a hard link).
#include <windows.h>

#include <optional>
#include <tuple>

#include "platform/platform.h"
#include "platform/win32/file_handle.h"

namespace quillon::platform {

namespace {
using FileIdentity = std::tuple<DWORD, DWORD, DWORD>;

std::optional<FileIdentity> IdentityOf(const std::string& name) {
  // No access asked and every sharing granted, so a file held open by others still answers;
  // backup semantics let a directory answer as well.
  FileHandle file =
      OpenFile(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  BY_HANDLE_FILE_INFORMATION information;
  if (!file.IsOpen() || !GetFileInformationByHandle(file.Get(), &information)) return {};
  return FileIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh,
                      information.nFileIndexLow};
}
}  // namespace

bool SameExistingFile(const std::string& first, const std::string& second) {
  auto firstIdentity = IdentityOf(first);
  return firstIdentity && firstIdentity == IdentityOf(second);
}

}  // namespace quillon::platform
