// Names and directories on Win32: what a name denotes, the entries of a directory, and creating
// the directories a mirrored tree needs.
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/file_handle.h"

namespace quillon::platform {

namespace {
// Search handles must be closed with FindClose, not CloseHandle, so FileHandle cannot own them.
// Copying is barred because two owners would close one handle twice.
class FindHandle {
 public:
  explicit FindHandle(HANDLE handle) : handle_(handle) {}
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  ~FindHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
  }
  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};
}  // namespace

// A name whose attributes cannot be read returns the default facts. Otherwise the link flag
// describes the name itself, while kind, volume and index describe what opening it reaches.
PathFacts FactsOf(const std::string& name) {
  PathFacts facts;
  const DWORD attributes = GetFileAttributesA(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return facts;
  facts.SymbolicLink = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  // Opening follows a link to what it names; backup semantics let a directory be opened.
  FileHandle file =
      OpenFile(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  BY_HANDLE_FILE_INFORMATION information;
  if (!file.IsOpen() || !GetFileInformationByHandle(file.Get(), &information)) {
    // A link that cannot be followed counts as missing; a plain name that exists but cannot be
    // examined is Other.
    facts.Kind = facts.SymbolicLink ? PathKind::Missing : PathKind::Other;
    return facts;
  }
  facts.Kind = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Directory
               : GetFileType(file.Get()) == FILE_TYPE_DISK               ? PathKind::File
                                                                         : PathKind::Other;
  facts.Volume = information.dwVolumeSerialNumber;
  // High half 1 and low half 2 give 0x100000002; without the cast the shift would exceed 32 bits.
  facts.Index =
      (static_cast<uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  return facts;
}

// An empty list means a directory without entries, nullopt a search that failed to start or broke
// off.
std::optional<std::vector<std::string>> DirectoryEntries(const std::string& name) {
  WIN32_FIND_DATAA found;
  FindHandle search(FindFirstFileA(JoinPath(name, "*").c_str(), &found));
  if (!search.IsOpen()) return std::nullopt;
  std::vector<std::string> entries;
  do {
    const std::string_view entry = found.cFileName;
    if (entry != "." && entry != "..") entries.emplace_back(entry);
  } while (FindNextFileA(search.Get(), &found));
  // FindNextFileA returns zero both at the end and on failure; only the last error tells them
  // apart, so no other call may come between.
  if (GetLastError() != ERROR_NO_MORE_FILES) return std::nullopt;
  return entries;
}

std::string JoinPath(const std::string& directory, const std::string& entry) {
  if (directory.empty()) return entry;
  const char last = directory.back();
  // "C:" and "a" give "C:a", still relative to that drive's current directory; "d" and "a" give
  // "d\a".
  return last == '\\' || last == '/' || last == ':' ? directory + entry : directory + '\\' + entry;
}

// Creates missing parents first by recursion. Trailing separators are skipped: for "a\b\" the
// parent is "a". For "C:\x" the colon before the separator stops the recursion at the drive.
bool CreateDirectories(const std::string& name) {
  if (name.empty()) return true;
  const DWORD attributes = GetFileAttributesA(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const size_t end = name.find_last_not_of("\\/");
  const size_t separator = end == std::string::npos ? end : name.find_last_of("\\/", end);
  if (separator != std::string::npos && separator > 0 && name[separator - 1] != ':' &&
      !CreateDirectories(name.substr(0, separator))) {
    return false;
  }
  // Another process may create the directory after the check above, which still counts as success.
  return CreateDirectoryA(name.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace quillon::platform
