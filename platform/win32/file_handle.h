// Owns one Win32 file handle and closes it when the scope ends.
#pragma once

#include <windows.h>

#include <utility>

namespace quillon::platform {

class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  FileHandle(FileHandle&& other) noexcept
      : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) {
      Close();
      handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
    }
    return *this;
  }
  ~FileHandle() { Close(); }

  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle_; }
  // Closes early; false when the system reports a failed close.
  bool Close() {
    if (!IsOpen()) return true;
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return CloseHandle(handle) != 0;
  }

 private:
  HANDLE handle_;
};

inline FileHandle OpenFile(const char* name, DWORD access, DWORD sharing, DWORD disposition,
                           DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  return FileHandle(CreateFileA(name, access, sharing, nullptr, disposition, flags, nullptr));
}

}  // namespace quillon::platform
