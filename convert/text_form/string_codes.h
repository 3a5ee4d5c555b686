// The # codes of string values: "#" and decimal digits, or "#$" and hexadecimal ones. Most codes
// of wide strings have four or five decimal digits in a row (#1055#1088...): those are read eight
// bytes at a time, their digits found and summed in one word; the loop over the digits is the
// twin that tests hold it against, and takes every other code.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "convert/text_form/hex_pairs.h"

namespace quillon {

// The value of a code from p (after the "#"), or nothing where no digit follows; codes beyond
// 0xFFFF are held at 0x10000 however many digits they have.
struct Code {
  const uint8_t* End = nullptr;
  uint32_t Value = 0;
};

inline Code TakeCodePlain(const uint8_t* p, const uint8_t* end) {
  uint32_t code = 0;
  const uint8_t* digits = p;
  if (p != end && *p == '$') {
    digits = ++p;
    for (; p != end && HexValues[*p] < 16; ++p)
      code = std::min<uint32_t>(code * 16 + HexValues[*p], 0x10000);
  } else {
    for (; p != end && *p >= '0' && *p <= '9'; ++p)
      code = std::min<uint32_t>(code * 10 + (*p - '0'), 0x10000);
  }
  if (p == digits) return {};
  return {p, code};
}

// One to five decimal digits at p, read as one little-endian word of the eight bytes there; End
// nullptr for any other code. A byte is a digit where its high half is 3 and its low half, plus
// six, stays below 16; no half carries into the next byte. The digits, moved up so that the
// word reads as eight digits with leading zeros, are summed in pairs, fours and eights.
inline Code DecimalCodeInWord(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  constexpr uint64_t High = 0xF0F0F0F0F0F0F0F0u, Low = 0x0F0F0F0F0F0F0F0Fu;
  const uint64_t others =
      ((word & High) ^ 0x3030303030303030u) | (((word & Low) + 0x0606060606060606u) & High);
  const auto count = static_cast<unsigned>(std::countr_zero(others)) / 8;
  if (count == 0 || count > 5) return {};
  uint64_t digits = (word & Low) << (8 * (8 - count));
  digits = digits * 10 + (digits >> 8);
  constexpr uint64_t Pairs = 0x000000FF000000FFu;
  digits = ((digits & Pairs) * (100 + (uint64_t{1000000} << 32)) +
            ((digits >> 16) & Pairs) * (1 + (uint64_t{10000} << 32))) >>
           32;
  return {p + count, std::min<uint32_t>(static_cast<uint32_t>(digits), 0x10000)};
}

// The word's bytes are taken first to last from its low end up.
inline Code TakeCode(const uint8_t* p, const uint8_t* end) {
  if (std::endian::native == std::endian::little && end - p >= 8) {
    const Code code = DecimalCodeInWord(p);
    if (code.End != nullptr) return code;
  }
  return TakeCodePlain(p, end);
}

}  // namespace quillon
