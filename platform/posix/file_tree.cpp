// Names and directories on POSIX: what a name denotes, the entries of a directory, and
// creating the directories a mirrored tree needs.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "platform/platform.h"

namespace quillon::platform {

namespace {
// Devices, pipes and sockets all come out as Other.
PathKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return PathKind::File;
  if (S_ISDIR(mode)) return PathKind::Directory;
  return PathKind::Other;
}

struct CloseDirectory {
  void operator()(DIR* directory) const { ::closedir(directory); }
};
}  // namespace

PathFacts FactsOf(const std::string& name) {
  PathFacts facts;
  struct stat own {};
  if (::lstat(name.c_str(), &own) != 0) return facts;
  facts.SymbolicLink = S_ISLNK(own.st_mode);
  // For anything but a link, lstat has already described the target, so stat runs for links only.
  // A dangling link returns with SymbolicLink true and Kind still Missing.
  struct stat target = own;
  // A dangling link denotes nothing.
  if (facts.SymbolicLink && ::stat(name.c_str(), &target) != 0) return facts;
  facts.Kind = KindOf(target.st_mode);
  facts.Volume = static_cast<uint64_t>(target.st_dev);
  facts.Index = static_cast<uint64_t>(target.st_ino);
  return facts;
}

std::optional<std::vector<std::string>> DirectoryEntries(const std::string& name) {
  std::unique_ptr<DIR, CloseDirectory> directory(::opendir(name.c_str()));
  if (!directory) return std::nullopt;
  std::vector<std::string> entries;
  // readdir returns null both at the end and on an error, and only errno tells them apart, so it
  // must be zero before the loop.
  errno = 0;
  while (const dirent* entry = ::readdir(directory.get())) {
    const std::string_view entryName = entry->d_name;
    if (entryName != "." && entryName != "..") entries.emplace_back(entryName);
  }
  if (errno != 0) return std::nullopt;
  return entries;
}

std::string JoinPath(const std::string& directory, const std::string& entry) {
  // Joining with a slash here would turn a relative entry into one under the root.
  if (directory.empty()) return entry;
  return directory.ends_with('/') ? directory + entry : directory + '/' + entry;
}

bool CreateDirectories(const std::string& name) {
  if (name.empty()) return true;
  struct stat facts {};
  if (::stat(name.c_str(), &facts) == 0) return S_ISDIR(facts.st_mode);
  // Searching from the last character that is no slash skips trailing ones: "a/b/" gives the slash
  // at 1 and the parent "a". A slash at 0 means the parent is the root, which needs no creating.
  const size_t slash = name.find_last_of('/', name.find_last_not_of('/'));
  if (slash != std::string::npos && slash > 0 && !CreateDirectories(name.substr(0, slash))) {
    return false;
  }
  // Another process may create the directory between the stat above and this call, hence EEXIST
  // counts as success.
  return ::mkdir(name.c_str(), 0777) == 0 || errno == EEXIST;
}

}  // namespace quillon::platform
