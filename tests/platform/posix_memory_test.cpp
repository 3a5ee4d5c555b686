/*
 * Checks how much memory the process may use, from the text that describes its control groups down
 * to the final cap. MemoryGroupLevels is given made-up group and mount tables and RoomInGroup
 * small directories of made-up figures, so neither depends on the machine's own groups.
 * ProcessMemoryCap is run against the real process instead, with a resource limit lowered around
 * the call and put back afterwards.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/posix/memory.h"
#include "tests/support/run_program.h"

namespace quillon::platform {
namespace {

namespace fs = std::filesystem;

constexpr int64_t MiB = int64_t{1} << 20;

TEST(MemoryGroupLevels, FindTheProcessGroupAndItsAncestorsInEitherVersion) {
  const std::string version1Mount =
      "30 25 0:26 / /sys/fs/cgroup/memory rw,relatime shared:12 - cgroup cgroup rw,memory\n";
  const std::string version2Mount =
      "31 25 0:27 / /sys/fs/cgroup/unified rw,relatime shared:13 - cgroup2 cgroup2 rw\n";
  const std::string cpuMount = "29 25 0:25 / /sys/fs/cgroup/cpu rw - cgroup cgroup rw,cpu\n";
  // Levels run from the process's own group up to the mount point, and the flag is true for
  // version 2. The mount's root is cut from the group's path before the mount point is put in
  // front: /box/inner under root /box becomes /sys/fs/cgroup/inner. Where both versions apply, the
  // version 1 levels come first.
  const struct {
    const char* title;
    std::string groups;
    std::string mounts;
    std::vector<ControlGroupLevel> levels;
  } cases[] = {
      {"version 2",
       "0::/user.slice/session-1.scope\n",
       "32 25 0:28 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw,nsdelegate\n",
       {{"/sys/fs/cgroup/user.slice/session-1.scope", true},
        {"/sys/fs/cgroup/user.slice", true},
        {"/sys/fs/cgroup", true}}},
      {"version 1 beside other controllers",
       "4:memory:/jobs/a\n1:cpu:/\n",
       cpuMount + version1Mount,
       {{"/sys/fs/cgroup/memory/jobs/a", false},
        {"/sys/fs/cgroup/memory/jobs", false},
        {"/sys/fs/cgroup/memory", false}}},
      {"hybrid: both hierarchies",
       "4:memory:/jobs\n0::/\n",
       version1Mount + version2Mount,
       {{"/sys/fs/cgroup/memory/jobs", false},
        {"/sys/fs/cgroup/memory", false},
        {"/sys/fs/cgroup/unified", true}}},
      {"controllers mounted together",
       "3:cpu,memory:/a\n",
       "30 25 0:26 / /cg rw - cgroup cgroup rw,cpu,memory\n",
       {{"/cg/a", false}, {"/cg", false}}},
      // Inside a container the mount's root is the container's own group.
      {"a mount rooted below the hierarchy's root",
       "0::/box/inner\n",
       "32 25 0:28 /box /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n",
       {{"/sys/fs/cgroup/inner", true}, {"/sys/fs/cgroup", true}}},
      {"no memory controller", "1:cpu:/\n", cpuMount, {}},
      {"nothing to read", "", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(MemoryGroupLevels(c.groups, c.mounts), c.levels);
  }
}

void Put(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

TEST(RoomInGroup, IsTheLimitLessWhatTheGroupUsesBesidesItsPageCache) {
  test::TemporaryDirectory dir;
  const fs::path version2 = dir.Path() / "v2";
  const fs::path version1 = dir.Path() / "v1";
  fs::create_directories(version2);
  fs::create_directories(version1);
  Put(version2 / "memory.max", "536870912\n");
  Put(version2 / "memory.current", "104857600\n");
  Put(version2 / "memory.stat",
      "anon 10485760\nfile 94371840\ninactive_file 62914560\nactive_file 31457280\n");
  // Of the 100 MiB in use, 60 inactive and 30 active are page cache, which can be given back; 10
  // MiB count, and 502 remain.
  EXPECT_EQ(RoomInGroup({version2.string(), true}), 512 * MiB - 10 * MiB);
  // The word "max" stands for no limit, which is returned as the largest value so that it never
  // wins a minimum.
  Put(version2 / "memory.max", "max\n");
  EXPECT_EQ(RoomInGroup({version2.string(), true}), INT64_MAX);

  // Version 1 counts the group's children in its total_ lines.
  Put(version1 / "memory.limit_in_bytes", "268435456\n");
  Put(version1 / "memory.usage_in_bytes", "73400320\n");
  Put(version1 / "memory.stat",
      "inactive_file 1048576\nactive_file 1048576\ntotal_inactive_file 20971520\n"
      "total_active_file 10485760\n");
  // 70 MiB in use less the 20 and 10 of the total_ lines leaves 40. The lines without the prefix
  // would take off only 2 and give 68.
  EXPECT_EQ(RoomInGroup({version1.string(), false}), 256 * MiB - 40 * MiB);
  // Usage below the cache that is counted (the figures are read one after the other).
  Put(version1 / "memory.usage_in_bytes", "1048576\n");
  // 1 MiB less 30 of cache would be negative; it counts as zero, so the room does not exceed the
  // limit.
  EXPECT_EQ(RoomInGroup({version1.string(), false}), 256 * MiB);

  // A group whose files cannot be read sets no limit.
  EXPECT_EQ(RoomInGroup({(dir.Path() / "missing").string(), true}), INT64_MAX);
}

// What the process has of a resource now, from /proc/self/statm (in pages).
int64_t InUse(int field) {
  std::ifstream statm("/proc/self/statm");
  int64_t value = 0;
  // Fields count from 0, and each pass overwrites the last value: for field 5 the sixth number is
  // the one kept.
  for (int i = 0; i <= field; ++i) statm >> value;
  return value * ::sysconf(_SC_PAGESIZE);
}

// Lowers a soft limit for as long as it lives.
class LoweredLimit {
 public:
  LoweredLimit(int resource, rlim_t soft) : resource_(resource) {
    ::getrlimit(resource_, &saved_);
    // The hard limit stays as it was, because an unprivileged process could not raise it again and
    // the destructor could then not restore the soft one.
    const rlimit lowered{soft, saved_.rlim_max};
    EXPECT_EQ(::setrlimit(resource_, &lowered), 0);
  }
  ~LoweredLimit() { ::setrlimit(resource_, &saved_); }
  LoweredLimit(const LoweredLimit&) = delete;
  LoweredLimit& operator=(const LoweredLimit&) = delete;

 private:
  int resource_;
  rlimit saved_{};
};

TEST(ProcessMemoryCap, IsAtMostTwoGiB) {
  EXPECT_LE(ProcessMemoryCap(), int64_t{2} << 30);
  EXPECT_GT(ProcessMemoryCap(), 0);
}

TEST(ProcessMemoryCap, KeepsUnderTheAddressSpaceAndDataLimits) {
  const struct {
    const char* title;
    int resource;
    // Each limit is paired with the statm figure it is measured against: the total size for the
    // address space, data and stack for the other.
    int statmField;
  } limits[] = {{"address space", RLIMIT_AS, 0}, {"data", RLIMIT_DATA, 5}};
  for (const auto& limit : limits) {
    SCOPED_TRACE(limit.title);
    const int64_t room = 300 * MiB;
    // The limit is set relative to what is in use now, so the test's own size does not matter. The
    // object ends with each pass, so the first limit is lifted before the second is lowered.
    const LoweredLimit lowered(limit.resource, static_cast<rlim_t>(InUse(limit.statmField) + room));
    const int64_t cap = ProcessMemoryCap();
    // The room less the reserve kept back, and less the little the test itself took meanwhile.
    EXPECT_LE(cap, room - 16 * MiB);
    // With 300 MiB of room the cap must lie above 268 and at most at 284: 16 are the reserve, and
    // under 16 more are allowed for what the test takes.
    EXPECT_GT(cap, room - 32 * MiB);
  }
}

}  // namespace
}  // namespace quillon::platform
