// Where the commands that write files (quill text, quill binary) put each output: beside its
// input with another extension, in place with -i, or under DIR with -o mirroring the named
// tree; and the checks every output passes before it is written.
#pragma once

#include <CLI/CLI.hpp>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "quill/file_walk.h"

namespace quillon::quill {

struct OutputTargets {
  OutputTargets(std::string_view extension, std::string_view sameOutputAs)
      : Extension(extension), SameOutputAs(sameOutputAs) {}

  std::string_view Extension;     // of an output beside its input, with its full stop
  std::string_view SameOutputAs;  // the message for an input whose output another one has
  bool InPlace = false;
  std::string OutputDirectory;
  // Filled before the jobs run: the output of each input, and the inputs that lose a clash.
  std::map<std::string, std::string> Targets;
  std::map<std::string, std::string> Clashes;  // input -> the input that has its output

  void Plan(const std::vector<FoundFile>& files);
  // The output of the file once it passes the checks, its directory made for -o; raises
  // InputError otherwise. Called from the file's job.
  std::string Checked(const FoundFile& file) const;
};

// The directory part of a name with its separator; empty for a name without one.
std::string DirectoryOf(const std::string& name);

// -i and -o, which exclude each other.
void AddOutputOptions(CLI::App& command, OutputTargets& targets, const std::string& inPlaceHelp,
                      const std::string& outputHelp);

}  // namespace quillon::quill
