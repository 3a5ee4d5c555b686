// How the commands over files and trees run (quill text, quill check): the names walked into
// input files, one job per file on -j threads, standard output and the report in input order,
// the summary at the end.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>
#include <vector>

#include "quill/console.h"
#include "quill/file_walk.h"
#include "quill/jobs.h"

namespace quillon::quill {

// The options every such command shares, bound to its command line by AddTreeOptions.
struct TreeOptions {
  std::vector<std::string> Paths;
  WalkOptions Walk;
  std::string Extensions = "dfm,xfm,fmx";
  int Threads = DefaultThreads();
};

void AddTreeOptions(CLI::App& command, TreeOptions& options, bool withThreads);

// What a command does with one input file. It runs on a thread of its own; every file's job is
// made before any runs, so `prepare` may look at all of them first (to find clashing outputs).
using FileJob = std::function<JobResult(const FoundFile& file)>;

struct TreeRun {
  std::function<void(const std::vector<FoundFile>& files)> Prepare;  // optional
  FileJob One;
  std::string FoundLabel;  // the summary's word for Outcome::Found; empty for none
  std::string TextLabel = "already text";
};

// The exit code: 0 when every file went well, 1 when any failed, or `found` made it so.
int RunOverTree(TreeOptions& options, const TreeRun& run, Console& console,
                bool foundFails = false);

}  // namespace quillon::quill
