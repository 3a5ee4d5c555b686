/*
 * Keeps the special argument for standard input in one place, so that naming and loading agree on
 * it.
 */
#include "quill/input_file.h"

#include "platform/platform.h"
#include "quill/texts.h"

namespace quillon::quill {

// The match is exact: "./-" still names a file.
bool IsStandardInput(const std::string& name) { return name == texts::StandardInputArgument; }

std::string DisplayName(const std::string& name) {
  return IsStandardInput(name) ? std::string(texts::StandardInputName) : name;
}

void LoadInput(const std::string& name, TMemoryStream& stream) {
  if (IsStandardInput(name)) {
    platform::LoadStandardInput(stream);
  } else {
    platform::LoadFile(name, stream);
  }
}

}  // namespace quillon::quill
