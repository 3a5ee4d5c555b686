// What tells two names of one existing file apart from names of two files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quillon::platform {

struct FileIdentity {
  uint64_t Device = 0;
  uint64_t Inode = 0;
  int64_t Size = 0;
  int64_t ModifiedSeconds = 0;
  int64_t ModifiedNanoseconds = 0;
};

// The identity of the file the name denotes; nothing when there is none.
std::optional<FileIdentity> IdentityOf(const std::string& name);

// One file when device and inode agree. An overlay mount shows a file of its upper layer with
// the layer's inode number but a device of its own, so agreeing inode number, size and
// modification time to the nanosecond count as one file too: two distinct files that agree in
// all three are too rare to matter, and the cost of taking them for one is only a refused run.
bool SameFile(const FileIdentity& first, const FileIdentity& second);

}  // namespace quillon::platform
