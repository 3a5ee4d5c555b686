/*
 * Makes one job per name, runs them with a thread count of 1, and lets a callback print each
 * result and settle the exit code.
 */
#include "quill/printing_run.h"

#include "quill/commands.h"
#include "quill/input_file.h"
#include "quill/report.h"
#include "quill/texts.h"

namespace quillon::quill {

int RunPrinting(const std::vector<std::string>& files,
                const std::function<JobResult(const std::string& name)>& one, Console& console) {
  std::vector<Job> jobs;
  // The job copies the name but only refers to `one`, which therefore has to outlive the run.
  for (const std::string& name : files) jobs.emplace_back([name, &one] { return one(name); });
  int exitCode = ExitSuccess;
  bool outputFailed = false;
  RunJobs(std::move(jobs), 1, [&](size_t index, JobResult& result) {
    // After one failed write no more output is attempted and the failure is told once; later
    // files' own failures are still reported.
    if (!result.Stdout.empty() && !outputFailed && !console.Out(result.Stdout)) {
      console.Err(MessageLine({}, texts::StandardOutputFailed));
      outputFailed = true;
      exitCode = ExitFailure;
    }
    if (result.Result == Outcome::Failed) {
      console.Err(MessageLine(DisplayName(files[index]), result.Message));
      exitCode = ExitFailure;
    }
  });
  return exitCode;
}

}  // namespace quillon::quill
