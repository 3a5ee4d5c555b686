// The form resource TMAINFORM of the main window, compiled in from examples/main_form.dfm.
#pragma once

#include <cstdint>
#include <span>

namespace quillon {

std::span<const uint8_t> MainFormResource();

}  // namespace quillon
