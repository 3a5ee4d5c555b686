// Whole files in and out of memory streams: loading shares reading only, so nobody writes the
// file while it is read; saving replaces the file and shares nothing until it is written.
#include <windows.h>

#include <algorithm>

#include "convert/errors.h"
#include "platform/platform.h"
#include "platform/win32/file_handle.h"

namespace quillon::platform {

namespace {
// Large enough for few calls, small enough for a DWORD count on any file size.
constexpr int64_t TransferBlock = 1 << 24;

int64_t FileSize(HANDLE file) {
  LONG high = 0;
  SetLastError(NO_ERROR);
  const DWORD low = SetFilePointer(file, 0, &high, FILE_END);
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) {
    Raise<EReadError>(messages::StreamReadError);
  }
  LONG startHigh = 0;
  SetFilePointer(file, 0, &startHigh, FILE_BEGIN);
  return (static_cast<int64_t>(high) << 32) | low;
}

void ReadWhole(HANDLE file, std::span<uint8_t> bytes) {
  while (!bytes.empty()) {
    const auto wanted = static_cast<DWORD>(std::min<int64_t>(TransferBlock, bytes.size()));
    DWORD delivered = 0;
    if (!ReadFile(file, bytes.data(), wanted, &delivered, nullptr) || delivered == 0) {
      Raise<EReadError>(messages::StreamReadError);
    }
    bytes = bytes.subspan(delivered);
  }
}

void WriteWhole(HANDLE file, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const auto offered = static_cast<DWORD>(std::min<int64_t>(TransferBlock, bytes.size()));
    DWORD accepted = 0;
    if (!WriteFile(file, bytes.data(), offered, &accepted, nullptr) || accepted != offered) {
      Raise<EWriteError>(messages::StreamWriteError);
    }
    bytes = bytes.subspan(accepted);
  }
}
}  // namespace

void LoadFile(const std::string& name, TMemoryStream& stream) {
  FileHandle file = OpenFile(name.c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (!file.IsOpen()) Raise<EFOpenError>(WithName(messages::CannotOpenFile, name));
  stream.SetSize(FileSize(file.Get()));
  ReadWhole(file.Get(), stream.Bytes());
}

void SaveFile(const std::string& name, const TMemoryStream& stream) {
  FileHandle file = OpenFile(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
  if (!file.IsOpen()) Raise<EFCreateError>(WithName(messages::CannotCreateFile, name));
  WriteWhole(file.Get(), stream.Bytes());
  if (!file.Close()) Raise<EWriteError>(messages::StreamWriteError);
}

}  // namespace quillon::platform
