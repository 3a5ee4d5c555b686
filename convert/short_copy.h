// Copies of at most 32 bytes as two overlapping fixed-size moves: most of a form's text comes
// in such short pieces (names, blanks, identifiers, numbers, the tail of a string), and for them
// a call of memcpy costs more than the copy.
#pragma once

#include <cstddef>
#include <cstring>

namespace quillon {

inline constexpr size_t ShortCopyLimit = 32;

inline void CopyShort(void* to, const void* from, size_t count) {
  auto* out = static_cast<char*>(to);
  const auto* in = static_cast<const char*>(from);
  if (count >= 16) {
    std::memcpy(out, in, 16);
    std::memcpy(out + count - 16, in + count - 16, 16);
  } else if (count >= 8) {
    std::memcpy(out, in, 8);
    std::memcpy(out + count - 8, in + count - 8, 8);
  } else if (count >= 4) {
    std::memcpy(out, in, 4);
    std::memcpy(out + count - 4, in + count - 4, 4);
  } else if (count > 0) {
    out[0] = in[0];
    out[count / 2] = in[count / 2];
    out[count - 1] = in[count - 1];
  }
}

}  // namespace quillon
