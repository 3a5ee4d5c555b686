/*
 * Each turn of the loop decodes one sequence: the lead byte fixes its length and least code point,
 * the continuation bytes add six bits each, and the result goes out as one unit or a surrogate
 * pair. The first malformed sequence ends the call with nullopt; units already written stay in the
 * buffer.
 */
#include "convert/utf8.h"

#include <cstdint>

namespace quillon {

namespace {
bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }
}  // namespace

std::optional<size_t> Utf8ToUtf16(std::string_view bytes, char16_t* units) {
  const auto* at = reinterpret_cast<const uint8_t*>(bytes.data());
  const uint8_t* const end = at + bytes.size();
  char16_t* out = units;
  while (at < end) {
    const uint8_t lead = *at;
    if (lead < 0x80) {
      *out++ = lead;
      ++at;
      continue;
    }
    // The sequence's length, and the smallest code point it may carry (shorter ones are
    // overlong).
    size_t length;
    uint32_t code;
    uint32_t least;
    // C0 and C1 could only begin overlong two-byte forms, so they fall through to the refusal.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, code = lead & 0x1Fu, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, code = lead & 0x0Fu, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, code = lead & 0x07u, least = 0x10000;
    } else {
      return std::nullopt;
    }
    // Must come before the loop below, which reads at[i] without looking at end.
    if (static_cast<size_t>(end - at) < length) return std::nullopt;
    for (size_t i = 1; i < length; ++i) {
      if (!IsContinuation(at[i])) return std::nullopt;
      code = (code << 6) | (at[i] & 0x3Fu);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    at += length;
    if (code < 0x10000) {
      *out++ = static_cast<char16_t>(code);
    } else {
      // U+1F600 leaves 0xF600: its high ten bits, 0x3D, give D83D and its low ten, 0x200, give
      // DE00.
      code -= 0x10000;
      *out++ = static_cast<char16_t>(0xD800 + (code >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    }
  }
  return static_cast<size_t>(out - units);
}

}  // namespace quillon
