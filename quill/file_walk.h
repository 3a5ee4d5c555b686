// The input files that the names on the command line stand for: a file as named, a directory
// (with -r) walked for the files whose extension is one of a list.
#pragma once

#include <string>
#include <vector>

namespace quillon::quill {

struct WalkOptions {
  bool Recursive = false;               // -r: descend into directories
  bool FollowLinks = false;             // -L: follow the symbolic links met while descending
  std::vector<std::string> Extensions;  // without the full stop; compared in any case
};

struct FoundFile {
  std::string Name;      // as the walk reached it: the named path, joined with entry names
  std::string Relative;  // below the named directory, for mirroring; the leaf for a named file
};

struct WalkFailure {
  std::string Name;
  std::string Message;
};

struct Walk {
  std::vector<FoundFile> Files;  // in the order of the names, each directory's entries sorted
  std::vector<WalkFailure> Failures;
};

// "dfm,xfm,fmx" and the like into its parts, full stops and blanks dropped.
std::vector<std::string> ParseExtensions(const std::string& list);

Walk FindInputs(const std::vector<std::string>& names, const WalkOptions& options);

}  // namespace quillon::quill
