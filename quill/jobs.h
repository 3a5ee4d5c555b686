// The one way quill's commands work through their inputs: each input is one job that turns it
// into zero or more outputs, jobs run on several threads, and their results are handed on in
// the order of the inputs.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace quillon::quill {

enum class Outcome {
  Converted,    // text written (to a file or standard output)
  AlreadyText,  // in text form already: left as it is, or copied to standard output
  Found,        // listed by a command that only looks (quill check)
  Passed,       // looked at, nothing to report
  Failed,
};

struct JobResult {
  Outcome Result = Outcome::Passed;
  std::string Name;     // the input as the user named it
  std::string Stdout;   // bytes for standard output, written in input order
  std::string Message;  // the failure's message, without the name
};

using Job = std::function<JobResult()>;
using ResultHandler = std::function<void(size_t index, JobResult& result)>;

// Runs the jobs on up to `threads` threads (at least one) and calls `handle` on the calling
// thread for each result in the order of the jobs, as soon as it and all before it are done.
// A job runs with nothing shared but what it captured; an exception that escapes one becomes
// its failure. Results are held only until they have been handled. Once `stop` answers true no
// further job is started; those started still finish and are handled. Answers how many were.
using StopQuestion = std::function<bool()>;
size_t RunJobs(std::vector<Job> jobs, int threads, const ResultHandler& handle,
               const StopQuestion& stop = {});

// The number of threads the -j default gives: the processors the system reports.
int DefaultThreads();

}  // namespace quillon::quill
