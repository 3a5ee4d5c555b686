#include <windows.h>

#include <array>
#include <cstdint>

#include "convert/errors.h"
#include "platform/platform.h"

namespace quillon::platform {

// A pipe whose writer has gone has ended, like a file at its end.
void LoadStandardInput(TMemoryStream& stream) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return;
  std::array<uint8_t, 64 * 1024> block;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(input, block.data(), static_cast<DWORD>(block.size()), &got, nullptr)) {
      if (GetLastError() == ERROR_BROKEN_PIPE || GetLastError() == ERROR_HANDLE_EOF) break;
      Raise<EReadError>(messages::StreamReadError);
    }
    if (got == 0) break;
    stream.Write(block.data(), static_cast<int32_t>(got));
  }
  stream.Seek(-stream.Position());
}

}  // namespace quillon::platform
