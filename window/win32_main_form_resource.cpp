// TMAINFORM as the program carries it: an RCDATA resource of the executable, the form's stream
// without the form file's resource header.
#include <windows.h>

#include "window/main_form_resource.h"

namespace quillon {

std::span<const uint8_t> MainFormResource() {
  HMODULE program = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(program, "TMAINFORM", MAKEINTRESOURCEA(10));
  HGLOBAL loaded = found ? LoadResource(program, found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return {};
  return {static_cast<const uint8_t*>(bytes), SizeofResource(program, found)};
}

}  // namespace quillon
