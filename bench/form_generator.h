// Large binary form files of a few typical mixes of values, for the benchmarks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/form_builder.h"

namespace quillon::bench {

enum class FormMix {
  Typical,  // objects with integers, identifiers, sets and short strings
  Binary,   // image data
  Strings,  // long and wrapped strings, some wide
  Numbers,  // floating-point, currency, date and 64-bit values
};

inline constexpr FormMix AllMixes[] = {FormMix::Typical, FormMix::Binary, FormMix::Strings,
                                       FormMix::Numbers};

std::string_view MixName(FormMix mix);
std::optional<FormMix> MixNamed(std::string_view name);

// A binary form file, resource header included, of at least targetBytes bytes (and little
// more). The same arguments always give the same bytes.
std::vector<uint8_t> GenerateForm(FormMix mix, int64_t targetBytes);

// Small files that claim lengths of gigabytes or nest as deep as allowed: each must convert
// or fail within memory in proportion to its own size and its text.
std::vector<std::pair<std::string, std::vector<uint8_t>>> HostileForms();

using test::DeepestText;

}  // namespace quillon::bench
