// One run of quill: the command line parsed by CLI11, the chosen command run.
#pragma once

#include <string>
#include <vector>

#include "quill/console.h"

namespace quillon::quill {

// `arguments` come without the program's own name. Returns the exit code.
int RunQuill(const std::vector<std::string>& arguments, Console& console);

}  // namespace quillon::quill
