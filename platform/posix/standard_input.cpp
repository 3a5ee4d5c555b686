/*
 * Drains standard input block by block until end of data, then rewinds the stream for its reader.
 */
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "convert/errors.h"
#include "platform/platform.h"

namespace quillon::platform {

void LoadStandardInput(TMemoryStream& stream) {
  std::array<uint8_t, 64 * 1024> block;
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, block.data(), block.size());
    // A signal may interrupt the read before data arrives; that is retried.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Raise<EReadError>(messages::StreamReadError);
    if (got == 0) break;
    stream.Write(block.data(), static_cast<int32_t>(got));
  }
  stream.Seek(-stream.Position());
}

}  // namespace quillon::platform
