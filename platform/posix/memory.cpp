#include "platform/posix/memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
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
// from the limits that hold. The files are read with plain calls: the C++ streams would bring
// their locale machinery into every program, and its start-up with it.
namespace {

constexpr int64_t Unlimited = std::numeric_limits<int64_t>::max();
// What a memory stream addresses at most.
constexpr int64_t StreamLimit = int64_t{2} << 30;
// Kept back for the rest of the process: its stack, the allocator's own blocks, page tables,
// small blocks that grow without asking, and the text of a message.
constexpr int64_t KeptBack = int64_t{16} << 20;

// The whole file; empty when it cannot be read. The files of /proc report no size, so it is
// read until its end.
std::string FileText(const std::string& path) {
  std::string text;
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return text;
  std::array<char, 4096> block;
  for (;;) {
    const ssize_t got = ::read(fd, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(block.data(), static_cast<size_t>(got));
  }
  ::close(fd);
  return text;
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The words of a text, as blanks and line ends part them.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t at = 0;
  for (;;) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    if (at == text.size()) return words;
    const size_t start = at;
    while (at < text.size() && !IsBlank(text[at])) ++at;
    words.push_back(text.substr(start, at - start));
  }
}

// The pieces of a text between the separators; an empty last piece is left out.
std::vector<std::string_view> Pieces(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  while (!text.empty()) {
    const size_t end = text.find(separator);
    pieces.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return pieces;
}

// The number a word begins with; nothing when it begins with none.
std::optional<int64_t> LeadingNumber(std::string_view word) {
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  int64_t number = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
  if (error != std::errc{}) return std::nullopt;
  return number;
}

// A number alone in a file; nothing for a missing file, "max" or anything else.
std::optional<int64_t> FileNumber(const std::string& path) {
  const std::string text = FileText(path);
  const std::vector<std::string_view> words = Words(text);
  if (words.empty()) return std::nullopt;
  return LeadingNumber(words.front());
}

// The value of one "name value" line of a statistics file; 0 when it has none.
int64_t StatValue(const std::vector<std::string_view>& words, std::string_view name) {
  for (size_t i = 0; i + 1 < words.size(); i += 2) {
    const std::optional<int64_t> value = LeadingNumber(words[i + 1]);
    if (!value) break;
    if (words[i] == name) return *value;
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

bool HasItem(std::string_view list, std::string_view item) {
  const std::vector<std::string_view> items = Pieces(list, ',');
  return std::find(items.begin(), items.end(), item) != items.end();
}

}  // namespace

std::vector<ControlGroupLevel> MemoryGroupLevels(const std::string& groups,
                                                 const std::string& mountInfo) {
  // Where the process sits: "0::path" in version 2, "n:memory,...:path" in version 1.
  std::optional<std::string> path2;
  std::optional<std::string> path1;
  for (std::string_view line : Pieces(groups, '\n')) {
    const size_t first = line.find(':');
    const size_t second = line.find(':', first + 1);
    if (first == std::string_view::npos || second == std::string_view::npos) continue;
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    const std::string_view path = line.substr(second + 1);
    if (line.substr(0, first) == "0" && controllers.empty()) path2 = path;
    if (HasItem(controllers, "memory")) path1 = path;
  }
  // Where the hierarchies are mounted: "id parent dev root mountpoint options... - type source
  // super-options".
  std::vector<ControlGroupLevel> levels;
  for (std::string_view line : Pieces(mountInfo, '\n')) {
    const std::vector<std::string_view> words = Words(line);
    const auto dash = std::find(words.begin(), words.end(), "-");
    if (words.size() < 5 || words.end() - dash < 4) continue;
    const std::string_view type = *(dash + 1);
    const bool version2 = type == "cgroup2" && path2;
    const bool version1 = type == "cgroup" && path1 && HasItem(*(dash + 3), "memory");
    if (!version2 && !version1) continue;
    const std::string_view root = words[3];
    const std::string mountPoint(words[4]);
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
  const std::vector<std::string_view> statWords = Words(stat);
  const std::string prefix = level.Version2 ? "" : "total_";
  const int64_t cache =
      StatValue(statWords, prefix + "inactive_file") + StatValue(statWords, prefix + "active_file");
  return *limit - std::max<int64_t>(0, *usage - cache);
}

std::vector<ControlGroupLevel> MemoryGroupLevels() {
  return MemoryGroupLevels(FileText("/proc/self/cgroup"), FileText("/proc/self/mountinfo"));
}

int64_t ProcessMemoryCap() {
  const int64_t page = ::sysconf(_SC_PAGESIZE);
  // statm: the whole address space and the data and stack, in pages.
  const std::string statm = FileText("/proc/self/statm");
  const std::vector<std::string_view> pages = Words(statm);
  const auto field = [&](size_t index) {
    return index < pages.size() ? LeadingNumber(pages[index]).value_or(0) : 0;
  };
  const int64_t total = field(0);
  const int64_t data = field(5);
  int64_t room = std::min(RoomUnder(RLIMIT_AS, total * page), RoomUnder(RLIMIT_DATA, data * page));
  static const std::vector<ControlGroupLevel> levels = MemoryGroupLevels();
  for (const ControlGroupLevel& level : levels) room = std::min(room, RoomInGroup(level));
  return std::min(StreamLimit, room - KeptBack);
}

}  // namespace quillon::platform
