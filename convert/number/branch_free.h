// Choices between two values made by masks, for the places where the choice varies from value
// to value: a branch there is often mispredicted, and compilers turn a plain conditional of
// larger expressions back into one.
#pragma once

#include <concepts>

namespace quillon {

// a when condition holds, otherwise b.
template <std::integral T>
constexpr T Choose(bool condition, T a, T b) {
  const auto mask = static_cast<T>(-static_cast<T>(condition));
  return static_cast<T>(b ^ ((a ^ b) & mask));
}

}  // namespace quillon
