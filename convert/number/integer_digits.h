// The decimal text of an integer, built from the right in a buffer that needs no allocation.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "convert/short_copy.h"

namespace quillon {

class IntegerDigits {
 public:
  std::string_view Of(int64_t n) {
    char* at = chars_.data() + chars_.size();
    uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    // Two digits per division: integers are most of a form's values.
    while (magnitude >= 100) {
      at -= 2;
      std::memcpy(at, &DigitPairs[static_cast<size_t>(2 * (magnitude % 100))], 2);
      magnitude /= 100;
    }
    if (magnitude >= 10) {
      at -= 2;
      std::memcpy(at, &DigitPairs[static_cast<size_t>(2 * magnitude)], 2);
    } else {
      *--at = static_cast<char>('0' + magnitude);
    }
    if (n < 0) *--at = '-';
    return {at, static_cast<size_t>(chars_.data() + chars_.size() - at)};
  }

 private:
  static constexpr std::array<char, 200> DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
      pairs[static_cast<size_t>(2 * i)] = static_cast<char>('0' + i / 10);
      pairs[static_cast<size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
  }();
  std::array<char, 20> chars_;
};

// The same text written at `at`; answers where it ends.
inline char* PutIntegerText(char* at, int64_t n) {
  IntegerDigits digits;  // holds the chars the view shows
  const std::string_view text = digits.Of(n);
  CopyShort(at, text.data(), text.size());
  return at + text.size();
}

}  // namespace quillon
