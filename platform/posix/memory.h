// The memory limits of the process, from which its memory cap is worked out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace quillon::platform {

// One level of the memory control groups the process belongs to: a directory of the mounted
// hierarchy and the version that names its files.
struct ControlGroupLevel {
  std::string Directory;
  bool Version2 = false;
  bool operator==(const ControlGroupLevel&) const = default;
};

// The process's own group, then each ancestor up to the hierarchy's root: a parent's limit holds
// for its children too. From the texts of /proc/self/cgroup and /proc/self/mountinfo.
std::vector<ControlGroupLevel> MemoryGroupLevels(const std::string& groups,
                                                 const std::string& mountInfo);
std::vector<ControlGroupLevel> MemoryGroupLevels();

// The group's limit less what it uses; its page cache counts as free, since the group gives it
// up before it ends a process. Unlimited where the files say no limit or are missing.
int64_t RoomInGroup(const ControlGroupLevel& level);

}  // namespace quillon::platform
