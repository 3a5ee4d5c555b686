// The buffered byte writer of the text form.
#pragma once

#include <cstdint>
#include <cstring>
#include <exception>

#include "convert/reader.h"

namespace quillon {

class TWriter : public TFiler {
 public:
  TWriter(TStream& stream, int32_t bufferSize);
  // Drains what waits in the buffer. While another exception unwinds, a failing drain is
  // dropped so that the first failure is the one reported.
  ~TWriter() noexcept(false);

  void PutBytes(const void* source, int64_t count) {
    if (count <= BufferSize - BufferPos) {
      if (count > 0) std::memcpy(Buffer.get() + BufferPos, source, static_cast<size_t>(count));
      BufferPos += static_cast<int32_t>(count);
    } else {
      PutBytesDraining(static_cast<const uint8_t*>(source), count);
    }
  }
  void Drain();

 private:
  void PutBytesDraining(const uint8_t* source, int64_t count);

  int uncaughtAtCreation_ = std::uncaught_exceptions();
};

}  // namespace quillon
