// The common base of the reader and the writer: the stream and an owned block of bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "convert/stream.h"

namespace quillon {

// Every filer of the conversion is created with this buffer size.
inline constexpr int32_t FilerBufferSize = 4096;

class TFiler {
 public:
  TFiler(const TFiler&) = delete;
  TFiler& operator=(const TFiler&) = delete;

 protected:
  // `slack` bytes more are allocated behind the buffer and zeroed, so that fixed-size copies
  // may read a little beyond the last byte of use.
  TFiler(TStream& stream, int32_t bufferSize, int32_t slack = 0)
      : Stream(stream),
        Buffer(std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(bufferSize) +
                                                         static_cast<size_t>(slack))),
        BufferSize(bufferSize) {
    std::memset(Buffer.get() + bufferSize, 0, static_cast<size_t>(slack));
  }
  ~TFiler() = default;

  TStream& Stream;
  std::unique_ptr<uint8_t[]> Buffer;
  int32_t BufferSize;
  int32_t BufferPos = 0;
};

}  // namespace quillon
