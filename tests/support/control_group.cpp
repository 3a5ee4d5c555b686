#include "tests/support/control_group.h"

#include <unistd.h>

#include <fstream>
#include <system_error>

#include "platform/posix/memory.h"

namespace quillon::test {

namespace {
bool WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream file(path);
  file << text;
  file.flush();
  return static_cast<bool>(file);
}
}  // namespace

std::unique_ptr<MemoryControlGroup> MemoryControlGroup::Create(int64_t limitBytes,
                                                               std::string& whyNot) {
  if (::geteuid() != 0) {
    whyNot = "only root may make a control group";
    return nullptr;
  }
  const auto levels = platform::MemoryGroupLevels();
  // Beneath the test's own group of a hierarchy whose files are there (a hybrid system also
  // mounts a version 2 hierarchy without the memory controller), never beside it: the groups
  // above belong to whoever started the test.
  for (size_t at = 0; at < levels.size(); ++at) {
    const auto& level = levels[at];
    if (at > 0 && levels[at - 1].Directory.starts_with(level.Directory + "/")) continue;
    const std::string limitFile = level.Version2 ? "memory.max" : "memory.limit_in_bytes";
    static int made = 0;
    const std::filesystem::path directory =
        std::filesystem::path(level.Directory) /
        ("quillon-test-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
    std::error_code error;
    if (!std::filesystem::create_directory(directory, error)) continue;
    std::unique_ptr<MemoryControlGroup> group(new MemoryControlGroup(directory));
    if (!WriteFile(directory / limitFile, std::to_string(limitBytes))) continue;
    // Without swap the limit ends a process rather than slowing it; no swap file is fine too.
    WriteFile(directory / (level.Version2 ? "memory.swap.max" : "memory.memsw.limit_in_bytes"),
              level.Version2 ? "0" : std::to_string(limitBytes));
    return group;
  }
  whyNot = "no memory control group can be made here (no writable memory controller)";
  return nullptr;
}

MemoryControlGroup::~MemoryControlGroup() {
  // Its processes have ended; the group goes once the kernel has let go of them.
  for (int attempt = 0; attempt < 100 && ::rmdir(directory_.c_str()) != 0; ++attempt)
    ::usleep(10000);
}

}  // namespace quillon::test
