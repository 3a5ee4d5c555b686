// The # codes of string values: "#" and decimal digits, or "#$" and hexadecimal ones. Most codes
// of wide strings have four or five decimal digits in a row (#1055#1088...): those are read eight
// bytes at a time, their digits found and summed in one word; the loop over the digits is the
// twin that tests hold it against, and takes every other code.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "convert/text_form/hex_pairs.h"
#include "convert/text_form/text_scan.h"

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

// One to five decimal digits at p, read as one word of the eight bytes there, where they end and
// what they are worth found by the scanner's digit steps; End nullptr for any other code.
inline Code DecimalCodeInWord(const uint8_t* p) {
  const uint64_t word = scan_detail::LoadEight(p);
  const auto count = static_cast<unsigned>(std::countr_zero(scan_detail::NonDigitBits(word))) / 8;
  if (count == 0 || count > 5) return {};
  // Moved up behind zeros, the digits read as eight.
  const uint64_t value = scan_detail::EightDigitsValue(word << (8 * (8 - count)));
  return {p + count, std::min<uint32_t>(static_cast<uint32_t>(value), 0x10000)};
}

inline Code TakeCode(const uint8_t* p, const uint8_t* end) {
  if (end - p >= 8) {
    const Code code = DecimalCodeInWord(p);
    if (code.End != nullptr) return code;
  }
  return TakeCodePlain(p, end);
}

}  // namespace quillon
