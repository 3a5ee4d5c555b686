// Whole files in and out of memory streams: loading shares reading only, so nobody writes the
// file while it is read; saving replaces the file and shares nothing until it is written.
#include <windows.h>

#include <algorithm>
#include <array>

#include "convert/errors.h"
#include "platform/platform.h"
#include "platform/win32/file_handle.h"

namespace quillon::platform {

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

void SaveFile(const std::string& name, const TMemoryStream& stream) {
  FileHandle file = OpenFile(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
  if (!file.IsOpen()) Raise<EFCreateError>(WithName(messages::CannotCreateFile, name));
  WriteWhole(file.Get(), stream.Bytes());
  if (!file.Close()) Raise<EWriteError>(messages::StreamWriteError);
}

}  // namespace quillon::platform
