// How the commands that print run: one file at a time, each file's standard output written as
// soon as it is done (before the next file is read, as a pipe expects) and its failure told on
// standard error; output that was made is written even when the file failed in part.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "quill/console.h"
#include "quill/jobs.h"

namespace quillon::quill {

// The exit code: 0 when every file went well and all output was written, 1 otherwise.
int RunPrinting(const std::vector<std::string>& files,
                const std::function<JobResult(const std::string& name)>& one, Console& console);

}  // namespace quillon::quill
