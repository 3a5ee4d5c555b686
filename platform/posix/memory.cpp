#include "platform/posix/memory.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace quillon::platform {

// Transparent huge pages over the block. The range is widened to whole pages on both sides: the
// allocator's mapping of a large block starts a few bytes before the block and ends on a page
// boundary, and a range that stopped short would split the mapping, which keeps realloc from
// growing it in place.
void AdviseLargeBlock(void* block, size_t size) {
  const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<uintptr_t>(block) & ~(page - 1);
  const auto end = (reinterpret_cast<uintptr_t>(block) + size + page - 1) & ~(page - 1);
  // Only a hint: where the kernel has no huge pages, the block stays as it is.
  static_cast<void>(::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE));
}

// The system grants address space freely and ends the process when the pages cannot be backed
// (the out-of-memory killer, a control group's limit), so the cap is worked out beforehand
// from the limits that hold.
namespace {

constexpr int64_t Unlimited = std::numeric_limits<int64_t>::max();
// What a memory stream addresses at most.
constexpr int64_t StreamLimit = int64_t{2} << 30;
// Kept back for the rest of the process: its stack, the allocator's own blocks, page tables,
// small blocks that grow without asking, and the text of a message.
constexpr int64_t KeptBack = int64_t{16} << 20;

std::string FileText(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A number alone in a file; nothing for a missing file, "max" or anything else.
std::optional<int64_t> FileNumber(const std::string& path) {
  std::ifstream file(path);
  int64_t number = 0;
  if (!(file >> number)) return std::nullopt;
  return number;
}

// The value of one "name value" line of a statistics file; 0 when it has none.
int64_t StatValue(const std::string& stat, const std::string& name) {
  std::istringstream lines(stat);
  std::string key;
  int64_t value = 0;
  while (lines >> key >> value) {
    if (key == name) return value;
  }
  return 0;
}

// Room under a resource limit, given what the process uses of it.
int64_t RoomUnder(int resource, int64_t used) {
  rlimit limit{};
  if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return Unlimited;
  const auto allowed = static_cast<int64_t>(std::min<rlim_t>(limit.rlim_cur, Unlimited));
  return allowed - used;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream stream(line);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

bool HasItem(const std::string& list, const std::string& item) {
  std::istringstream items(list);
  for (std::string entry; std::getline(items, entry, ',');) {
    if (entry == item) return true;
  }
  return false;
}

}  // namespace

std::vector<ControlGroupLevel> MemoryGroupLevels(const std::string& groups,
                                                 const std::string& mountInfo) {
  // Where the process sits: "0::path" in version 2, "n:memory,...:path" in version 1.
  std::optional<std::string> path2;
  std::optional<std::string> path1;
  std::istringstream groupLines(groups);
  for (std::string line; std::getline(groupLines, line);) {
    const size_t first = line.find(':');
    const size_t second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string path = line.substr(second + 1);
    if (line.substr(0, first) == "0" && controllers.empty()) path2 = path;
    if (HasItem(controllers, "memory")) path1 = path;
  }
  // Where the hierarchies are mounted: "id parent dev root mountpoint options... - type source
  // super-options".
  std::vector<ControlGroupLevel> levels;
  std::istringstream mounts(mountInfo);
  for (std::string line; std::getline(mounts, line);) {
    const std::vector<std::string> words = Words(line);
    const auto dash = std::find(words.begin(), words.end(), "-");
    if (words.size() < 5 || words.end() - dash < 4) continue;
    const std::string& type = *(dash + 1);
    const bool version2 = type == "cgroup2" && path2;
    const bool version1 = type == "cgroup" && path1 && HasItem(*(dash + 3), "memory");
    if (!version2 && !version1) continue;
    const std::string& root = words[3];
    const std::string& mountPoint = words[4];
    std::string path = version2 ? *path2 : *path1;
    if (root != "/" && path.starts_with(root)) path = path.substr(root.size());
    std::string directory = mountPoint + (path == "/" ? "" : path);
    for (;;) {
      levels.push_back({directory, version2});
      if (directory.size() <= mountPoint.size()) break;
      directory = directory.substr(0, directory.rfind('/'));
    }
  }
  return levels;
}

int64_t RoomInGroup(const ControlGroupLevel& level) {
  const std::string& at = level.Directory;
  const auto limit = FileNumber(at + (level.Version2 ? "/memory.max" : "/memory.limit_in_bytes"));
  const auto usage =
      FileNumber(at + (level.Version2 ? "/memory.current" : "/memory.usage_in_bytes"));
  if (!limit || !usage) return Unlimited;
  const std::string stat = FileText(at + "/memory.stat");
  const std::string prefix = level.Version2 ? "" : "total_";
  const int64_t cache =
      StatValue(stat, prefix + "inactive_file") + StatValue(stat, prefix + "active_file");
  return *limit - std::max<int64_t>(0, *usage - cache);
}

std::vector<ControlGroupLevel> MemoryGroupLevels() {
  return MemoryGroupLevels(FileText("/proc/self/cgroup"), FileText("/proc/self/mountinfo"));
}

int64_t ProcessMemoryCap() {
  const int64_t page = ::sysconf(_SC_PAGESIZE);
  // statm: the whole address space and the data and stack, in pages.
  std::istringstream statm(FileText("/proc/self/statm"));
  int64_t total = 0, resident = 0, shared = 0, text = 0, library = 0, data = 0;
  statm >> total >> resident >> shared >> text >> library >> data;
  int64_t room = std::min(RoomUnder(RLIMIT_AS, total * page), RoomUnder(RLIMIT_DATA, data * page));
  static const std::vector<ControlGroupLevel> levels = MemoryGroupLevels();
  for (const ControlGroupLevel& level : levels) room = std::min(room, RoomInGroup(level));
  return std::min(StreamLimit, room - KeptBack);
}

}  // namespace quillon::platform
