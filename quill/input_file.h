// Loading one input as the user named it: a file, or standard input for "-".
#pragma once

#include <string>

#include "convert/stream.h"

namespace quillon::quill {

bool IsStandardInput(const std::string& name);
// The name a message gives for the input.
std::string DisplayName(const std::string& name);
// Loads the whole input; EFOpenError when a file cannot be opened.
void LoadInput(const std::string& name, TMemoryStream& stream);

}  // namespace quillon::quill
