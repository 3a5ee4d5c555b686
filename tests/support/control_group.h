// A memory control group of a test's own, beneath the one the test runs in, with a limit of its
// own; removed when it goes. Only root may make one, and only where the hierarchy allows it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace quillon::test {

class MemoryControlGroup {
 public:
  // Nothing, with the reason in whyNot, where no group can be made or limited.
  static std::unique_ptr<MemoryControlGroup> Create(int64_t limitBytes, std::string& whyNot);
  ~MemoryControlGroup();
  MemoryControlGroup(const MemoryControlGroup&) = delete;
  MemoryControlGroup& operator=(const MemoryControlGroup&) = delete;

  // A process that writes 0 into this file joins the group.
  std::filesystem::path ProcsFile() const { return directory_ / "cgroup.procs"; }

 private:
  explicit MemoryControlGroup(std::filesystem::path directory) : directory_(std::move(directory)) {}
  std::filesystem::path directory_;
};

}  // namespace quillon::test
