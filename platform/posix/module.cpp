/*
 * Tells the running program its own file name, from /proc/self/exe, and the address it is loaded
 * at, from the dynamic loader's list of objects.
 */
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

#include "platform/platform.h"

namespace quillon::platform {

namespace {
// The first object dl_iterate_phdr reports is the executable itself; its lowest loaded segment
// is where the module starts.
int NoteExecutableStart(dl_phdr_info* info, size_t, void* data) {
  auto& start = *static_cast<std::uintptr_t*>(data);
  std::uintptr_t lowest = UINTPTR_MAX;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const auto& segment = info->dlpi_phdr[i];
    if (segment.p_type == PT_LOAD) lowest = std::min<std::uintptr_t>(lowest, segment.p_vaddr);
  }
  // Segment addresses are relative to the load bias: bias 0 and lowest 0x400000 give 0x400000.
  // With no loaded segment, the caller's 0 stays.
  if (lowest != UINTPTR_MAX) start = info->dlpi_addr + lowest;
  // Nonzero ends the walk, so no shared library overwrites the result.
  return 1;
}
}  // namespace

std::string ModuleFileName() {
  std::array<char, 4096> path{};
  // readlink adds no terminator, so the length bounds the view.
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return program_invocation_short_name;
  std::string_view full(path.data(), static_cast<size_t>(length));
  const auto slash = full.rfind('/');
  return std::string(slash == std::string_view::npos ? full : full.substr(slash + 1));
}

std::uintptr_t ModuleBase() {
  std::uintptr_t start = 0;
  dl_iterate_phdr(NoteExecutableStart, &start);
  return start;
}

}  // namespace quillon::platform
