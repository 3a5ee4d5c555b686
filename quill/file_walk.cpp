/*
 * Turns the given names into one flat list of files and one list of failures, so that a bad name
 * does not stop the rest. FindInputs passes each name to a single Walker, which appends to the
 * caller's Walk. A named file is taken whatever its extension; a directory is walked depth first
 * and filtered by the extension list. That list must already be in lower case, as ParseExtensions
 * leaves it, because matching lowers only the entry's side.
 */
#include "quill/file_walk.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>

#include "platform/platform.h"
#include "quill/texts.h"

namespace quillon::quill {

namespace {
// Deeper trees than this are surely a loop the identities did not catch.
constexpr int MaxWalkDepth = 256;

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    // The cast matters: std::tolower is undefined for negative values other than EOF, which a
    // signed char gives for bytes above 0x7F.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
  return lower;
}

bool HasExtension(const std::string& entry, const std::vector<std::string>& extensions) {
  const size_t dot = entry.find_last_of('.');
  // A leading full stop starts a hidden name, not an extension: ".dfm" has none, "Main.DFM" has
  // "dfm".
  if (dot == std::string::npos || dot == 0) return false;
  const std::string extension = Lower(std::string_view(entry).substr(dot + 1));
  return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

std::string LeafOf(const std::string& name) {
  const size_t end = name.find_last_not_of("/\\");
  if (end == std::string::npos) return name;
  const size_t separator = name.find_last_of("/\\", end);
  // For "src/forms/" end is 8 and separator 3, giving five characters from 4, "forms". Without a
  // separator npos wraps around, so the length becomes end + 1.
  return name.substr(separator == std::string::npos ? 0 : separator + 1, end - separator);
}

class Walker {
 public:
  Walker(const WalkOptions& options, Walk& walk) : options_(options), walk_(walk) {}

  void Named(const std::string& name) {
    const platform::PathFacts facts = platform::FactsOf(name);
    switch (facts.Kind) {
      case platform::PathKind::Missing: Fail(name, texts::NotFound); return;
      case platform::PathKind::File:
      case platform::PathKind::Other: walk_.Files.push_back({name, LeafOf(name)}); return;
      case platform::PathKind::Directory:
        if (!options_.Recursive) {
          Fail(name, texts::IsDirectory);
          return;
        }
        // Cleared for each named directory, so a directory named twice is listed twice; only
        // repeats below one name are cut.
        visited_.clear();
        Descend(name, "", facts, 0);
        return;
    }
  }

 private:
  void Fail(const std::string& name, std::string_view message) {
    walk_.Failures.push_back({name, std::string(message)});
  }

  void Descend(const std::string& directory, const std::string& relative,
               const platform::PathFacts& facts, int depth) {
    // Any directory met a second time is skipped without a failure, even when two links lead to it
    // and there is no loop.
    if (!visited_.insert({facts.Volume, facts.Index}).second) return;  // a loop of links
    if (depth > MaxWalkDepth) {
      Fail(directory, texts::TooDeep);
      return;
    }
    std::optional<std::vector<std::string>> entries = platform::DirectoryEntries(directory);
    if (!entries) {
      Fail(directory, texts::CannotRead);
      return;
    }
    // Sorted so that the order does not depend on the file system.
    std::sort(entries->begin(), entries->end());
    for (const std::string& entry : *entries) {
      const std::string name = platform::JoinPath(directory, entry);
      const std::string below = relative.empty() ? entry : relative + "/" + entry;
      const platform::PathFacts entryFacts = platform::FactsOf(name);
      // Skips links to files as well as to directories. A link named on the command line never
      // comes here, so it is followed regardless.
      if (entryFacts.SymbolicLink && !options_.FollowLinks) continue;
      if (entryFacts.Kind == platform::PathKind::Directory) {
        Descend(name, below, entryFacts, depth + 1);
      } else if (entryFacts.Kind == platform::PathKind::File &&
                 HasExtension(entry, options_.Extensions)) {
        walk_.Files.push_back({name, below});
      }
    }
  }

  const WalkOptions& options_;
  Walk& walk_;
  std::set<std::pair<uint64_t, uint64_t>> visited_;
};
}  // namespace

std::vector<std::string> ParseExtensions(const std::string& list) {
  std::vector<std::string> extensions;
  std::string current;
  auto finish = [&] {
    if (!current.empty()) extensions.push_back(Lower(current));
    current.clear();
  };
  for (char c : list) {
    if (c == ',' || c == ';' || c == ' ') {
      finish();
    } else if (c != '.' || !current.empty()) {
      // Only leading full stops are dropped: ".dfm; XFM" gives "dfm" and "xfm", and the empty part
      // between semicolon and blank adds nothing.
      current += c;
    }
  }
  finish();
  return extensions;
}

Walk FindInputs(const std::vector<std::string>& names, const WalkOptions& options) {
  Walk walk;
  Walker walker(options, walk);
  for (const std::string& name : names) walker.Named(name);
  return walk;
}

}  // namespace quillon::quill
