/*
 * Turns the named paths into input files, runs a command's job on each and reduces the results to
 * a report and an exit code. RunOverTree finishes the walk and the command's Prepare before it
 * makes any job, then passes each result through onResult to the Report, which prints the summary
 * last.
 */
#include "quill/tree_run.h"

#include "platform/platform.h"
#include "quill/commands.h"
#include "quill/report.h"
#include "quill/texts.h"

namespace quillon::quill {

void AddTreeOptions(CLI::App& command, TreeOptions& options, bool withThreads) {
  command.add_option("PATH", options.Paths, "files, or directories with -r")->required();
  command.add_flag("-r,--recursive", options.Walk.Recursive,
                   "descend into directories, taking the files whose extension is listed");
  command
      .add_option("--ext", options.Extensions, "the extensions taken while descending, in any case")
      ->capture_default_str();
  command.add_flag("-L,--follow-links", options.Walk.FollowLinks,
                   "follow symbolic links met while descending");
  // Without the -j option Threads keeps its default, which RunOverTree still uses.
  if (withThreads) {
    command.add_option("-j,--jobs", options.Threads, "files converted at once")
        ->check(CLI::Range(1, 1024))
        ->capture_default_str();
  }
}

int RunOverTree(TreeOptions& options, const TreeRun& run, Console& console, bool foundFails) {
  // An interrupt lets the files being written finish, so none is left as a temporary file.
  platform::WatchInterrupts();
  options.Walk.Extensions = ParseExtensions(options.Extensions);
  const Walk walk = FindInputs(options.Paths, options.Walk);
  if (run.Prepare) run.Prepare(walk.Files);
  std::vector<Job> jobs;
  jobs.reserve(walk.Files.size());
  for (const FoundFile& file : walk.Files) {
    // Jobs hold references into `run` and walk.Files, so neither may change or go away until
    // RunJobs returns.
    jobs.emplace_back([&run, &file] { return run.One(file); });
  }
  Report report(console, jobs.size());
  // Recorded before any result, so names that could not be walked come first among the listed
  // failures; they are not part of the bar's total.
  for (const WalkFailure& failure : walk.Failures) report.Fail(failure.Name, failure.Message);
  bool outputFailed = false;
  const auto onResult = [&](size_t index, JobResult& result) {
    // Jobs were made in the order of walk.Files, so the index finds the name for a result that
    // carries none.
    if (result.Name.empty()) result.Name = walk.Files[index].Name;
    // A failed write is reported once and ends further output, but later results are still
    // counted.
    if (!result.Stdout.empty() && !outputFailed && !console.Out(result.Stdout)) {
      outputFailed = true;
      report.Fail({}, texts::StandardOutputFailed);
    }
    report.Add(result);
  };
  RunJobs(std::move(jobs), options.Threads, onResult, platform::Interrupted);
  if (platform::Interrupted()) report.Interrupted();
  report.Summary(run.FoundLabel, run.TextLabel);
  const bool failed = report.ExitCode() != ExitSuccess;
  // The whole || expression is the condition: two found files and no failure give 1 with
  // foundFails and 0 without it.
  return failed || (foundFails && report.Count(Outcome::Found) > 0) ? ExitFailure : ExitSuccess;
}

}  // namespace quillon::quill
