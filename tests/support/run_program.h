// Runs an executable in a directory of its own and collects what it wrote and how it ended.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quillon::test {

// Where the program's standard output goes.
enum class StdoutKind {
  Pipe,        // collected
  ClosedPipe,  // a pipe whose reading end is closed before the program starts
  Full,        // /dev/full: every write fails
  Closed,      // no descriptor at all
};

struct Identity {
  uid_t User;
  gid_t Group;
};

struct RunOptions {
  StdoutKind Stdout = StdoutKind::Pipe;
  std::optional<Identity> As;                         // runs as this user and group when set
  std::optional<off_t> FileSizeLimit;                 // RLIMIT_FSIZE; a write past it fails
  std::optional<rlim_t> AddressSpaceLimit;            // RLIMIT_AS
  std::optional<rlim_t> DataLimit;                    // RLIMIT_DATA
  std::optional<std::filesystem::path> ControlGroup;  // cgroup.procs of a group to run in
  std::vector<std::string> Environment;               // NAME=value entries set for the program
};

struct ProgramRun {
  int ExitCode = -1;  // -1 when the program did not end normally
  int Signal = 0;     // the signal that ended it, if one did
  std::string Stdout;
  std::string Stderr;
};

// command[0] is the file to run; the rest are its arguments, passed as they stand.
ProgramRun RunProgram(const std::vector<std::string>& command,
                      const std::filesystem::path& directory, const RunOptions& options = {});

// A fresh directory under the system's temporary directory, removed with everything in it.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace quillon::test
