// Starts a program with an exact command line, which wine's own start-up would re-quote, and
// ends with its exit code. The test gives the program in QUILLON_PROGRAM and the whole command
// line in QUILLON_COMMAND_LINE. With QUILLON_HOLD_FILE it first opens that file and keeps it
// open while the program runs: for reading, sharing reading only, as another process that
// denies writing would; or, with QUILLON_HOLD_MODE=write, for reading and writing, sharing both.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Read and passed on as UTF-16, so that the program's line carries characters that its ANSI
// code page lacks; wine's GetEnvironmentVariableA would also cut ANSI text short in a
// double-byte code page, counting characters for bytes.
std::wstring Environment(const wchar_t* name) {
  std::wstring wide(32768, L'\0');
  const DWORD units = GetEnvironmentVariableW(name, wide.data(), static_cast<DWORD>(wide.size()));
  if (units == 0 || units >= wide.size()) return {};
  wide.resize(units);
  return wide;
}

int Fail(const char* what) {
  std::fprintf(stderr, "launch_command_line: %s failed (error %lu)\n", what, GetLastError());
  return 125;
}

}  // namespace

int main() {
  const std::wstring program = Environment(L"QUILLON_PROGRAM");
  std::wstring commandLine = Environment(L"QUILLON_COMMAND_LINE");
  const std::wstring held = Environment(L"QUILLON_HOLD_FILE");
  const bool writer = Environment(L"QUILLON_HOLD_MODE") == L"write";
  if (program.empty()) return Fail("reading QUILLON_PROGRAM");

  HANDLE holder = INVALID_HANDLE_VALUE;
  if (!held.empty()) {
    const DWORD access = writer ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    const DWORD sharing = writer ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ;
    holder = CreateFileW(held.c_str(), access, sharing, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (holder == INVALID_HANDLE_VALUE) return Fail("holding the file");
  }

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION child{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      nullptr, &startup, &child)) {
    return Fail("starting the program");
  }
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD exitCode = 125;
  GetExitCodeProcess(child.hProcess, &exitCode);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
  return static_cast<int>(exitCode);
}
