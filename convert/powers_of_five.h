// The powers of five that fit one 64-bit word; larger ones are built from them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quillon {

inline constexpr int MaxWordPowerOfFive = 27;

inline constexpr std::array<uint64_t, MaxWordPowerOfFive + 1> WordPowersOfFive = [] {
  std::array<uint64_t, MaxWordPowerOfFive + 1> powers{};
  powers[0] = 1;
  for (size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 5;
  return powers;
}();

}  // namespace quillon
