// Files on Win32: the console's probes, the same-file test, and whole files in and out of
// memory streams.
#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <optional>
#include <string>
#include <tuple>

#include "convert/errors.h"
#include "platform/platform.h"
#include "platform/win32/file_handle.h"

namespace quillon::platform {

// The console's checks before it converts: open each file the way the conversion will need it
// and close it again at once.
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

// Whether two names denote one existing file: the volume serial number and the file index
// identify a file however its name is spelled (letter case, relative or absolute, short or
// long form, a hard link).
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

// Whole files in and out of memory streams: loading shares reading only, so nobody writes the
// file while it is read; saving replaces the file and shares nothing until it is written.
namespace {
// Large enough for few calls, small enough for a DWORD count on any file size.
constexpr int64_t TransferBlock = 1 << 24;

// The size the file reports; 0 for a device that has none.
int64_t ReportedSize(HANDLE file) {
  LONG high = 0;
  SetLastError(NO_ERROR);
  const DWORD low = SetFilePointer(file, 0, &high, FILE_END);
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) return 0;
  LONG startHigh = 0;
  SetFilePointer(file, 0, &startHigh, FILE_BEGIN);
  return (static_cast<int64_t>(high) << 32) | low;
}

// Reads until the destination is full or the data ends; a pipe whose writer has gone has
// ended too.
int64_t ReadFully(HANDLE file, std::span<uint8_t> destination) {
  int64_t done = 0;
  while (!destination.empty()) {
    const auto wanted = static_cast<DWORD>(std::min<int64_t>(TransferBlock, destination.size()));
    DWORD delivered = 0;
    if (!ReadFile(file, destination.data(), wanted, &delivered, nullptr)) {
      if (GetLastError() == ERROR_BROKEN_PIPE || GetLastError() == ERROR_HANDLE_EOF) break;
      Raise<EReadError>(messages::StreamReadError);
    }
    if (delivered == 0) break;
    done += delivered;
    destination = destination.subspan(delivered);
  }
  return done;
}

// Loads the size the file reports in one piece, then whatever it delivers beyond that (a file
// that grew meanwhile, or a device that does not know its size).
void ReadInto(HANDLE file, int64_t reportedSize, TMemoryStream& stream) {
  stream.SetSizeForOverwrite(reportedSize);
  const int64_t got = ReadFully(file, stream.Bytes());
  stream.SetSize(got);
  if (got < reportedSize) return;
  stream.Seek(got);
  std::array<uint8_t, 64 * 1024> block;
  while (const int64_t more = ReadFully(file, block)) {
    stream.Write(block.data(), static_cast<int32_t>(more));
  }
  stream.Seek(-stream.Position());
}

void WriteWhole(HANDLE file, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const auto offered = static_cast<DWORD>(std::min<int64_t>(TransferBlock, bytes.size()));
    DWORD accepted = 0;
    if (!WriteFile(file, bytes.data(), offered, &accepted, nullptr) || accepted == 0) {
      Raise<EWriteError>(messages::StreamWriteError);
    }
    bytes = bytes.subspan(accepted);
  }
}
}  // namespace

void LoadFile(const std::string& name, TMemoryStream& stream) {
  FileHandle file = OpenFile(name.c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (!file.IsOpen()) Raise<EFOpenError>(WithName(messages::CannotOpenFile, name));
  ReadInto(file.Get(), ReportedSize(file.Get()), stream);
}

// The temporary file lies beside the target, so that renaming it is a move within one volume;
// the process number and a counter keep concurrent writers apart.
void ReplaceFileAtomically(const std::string& name, std::span<const uint8_t> bytes) {
  static std::atomic<unsigned> counter{0};
  std::string temporary;
  FileHandle file(INVALID_HANDLE_VALUE);
  for (int attempt = 0; attempt < 100 && !file.IsOpen(); ++attempt) {
    temporary = name + ".quill-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(counter.fetch_add(1));
    file = OpenFile(temporary.c_str(), GENERIC_WRITE, 0, CREATE_NEW);
    if (!file.IsOpen() && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (!file.IsOpen()) Raise<EFCreateError>(WithName(messages::CannotCreateFile, name));
  // A replaced file keeps the attributes that a rename would otherwise take from the new one.
  constexpr DWORD KeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                   FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const DWORD oldAttributes = GetFileAttributesA(name.c_str());
  bool written = false;
  try {
    WriteWhole(file.Get(), bytes);
    written = FlushFileBuffers(file.Get()) && file.Close() &&
              (oldAttributes == INVALID_FILE_ATTRIBUTES ||
               SetFileAttributesA(temporary.c_str(), (oldAttributes & KeptAttributes) != 0
                                                         ? oldAttributes & KeptAttributes
                                                         : FILE_ATTRIBUTE_NORMAL)) &&
              MoveFileExA(temporary.c_str(), name.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  } catch (...) {
  }
  if (!written) {
    file.Close();
    DeleteFileA(temporary.c_str());
    Raise<EWriteError>(messages::StreamWriteError);
  }
}

void SaveFile(const std::string& name, const TMemoryStream& stream) {
  FileHandle file = OpenFile(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
  if (!file.IsOpen()) Raise<EFCreateError>(WithName(messages::CannotCreateFile, name));
  WriteWhole(file.Get(), stream.Bytes());
  if (!file.Close()) Raise<EWriteError>(messages::StreamWriteError);
}

}  // namespace quillon::platform
