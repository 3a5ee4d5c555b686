// UTF-8 bytes into UTF-16 units, strictly: a byte string that is not UTF-8 is refused.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace quillon {

// Writes the units of `bytes` to `units`, which has room for bytes.size() units (UTF-16 never
// needs more units than UTF-8 has bytes), and answers how many it wrote. No answer for an
// overlong form, a surrogate, a code point beyond U+10FFFF, a stray continuation byte or a
// sequence cut short.
std::optional<size_t> Utf8ToUtf16(std::string_view bytes, char16_t* units);

}  // namespace quillon
