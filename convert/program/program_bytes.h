// Bounds-checked little-endian reads of a program file: the one way the PE reader looks at
// bytes, so no offset or size taken from the file is used before it is checked.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "convert/errors.h"

namespace quillon::program {

class ProgramBytes {
 public:
  explicit ProgramBytes(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  uint64_t Size() const { return bytes_.size(); }
  // Offsets and counts are 64-bit so that the sum of two 32-bit fields cannot wrap.
  bool Holds(uint64_t offset, uint64_t count) const {
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }
  std::span<const uint8_t> Span(uint64_t offset, uint64_t count) const {
    return bytes_.subspan(static_cast<size_t>(offset), static_cast<size_t>(count));
  }

  // Each read raises EInvalidProgram with the failure given when its bytes are not all there.
  uint16_t U16(uint64_t offset, std::string_view failure) const {
    Require(offset, 2, failure);
    return static_cast<uint16_t>(At(offset) | (At(offset + 1) << 8));
  }
  uint32_t U32(uint64_t offset, std::string_view failure) const {
    Require(offset, 4, failure);
    return At(offset) | (At(offset + 1) << 8) | (At(offset + 2) << 16) |
           (static_cast<uint32_t>(At(offset + 3)) << 24);
  }
  void Require(uint64_t offset, uint64_t count, std::string_view failure) const {
    if (!Holds(offset, count)) Raise<EInvalidProgram>(failure);
  }

 private:
  uint32_t At(uint64_t offset) const { return bytes_[static_cast<size_t>(offset)]; }

  std::span<const uint8_t> bytes_;
};

}  // namespace quillon::program
