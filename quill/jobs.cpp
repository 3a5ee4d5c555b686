/*
 * Runs the jobs on a pool of workers and hands their results to the calling thread in job order.
 * Workers claim indexes from an atomic counter and publish under one lock, while the caller waits
 * for one index after another.
 */
#include "quill/jobs.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "quill/failures.h"

namespace quillon::quill {

namespace {
JobResult RunOne(const Job& job) {
  try {
    return job();
  } catch (...) {
    // Nothing may escape a worker: an exception leaving a thread's function ends the process.
    return {Outcome::Failed, {}, {}, CurrentFailureMessage()};
  }
}
}  // namespace

size_t RunJobs(std::vector<Job> jobs, int threads, const ResultHandler& handle,
               const StopQuestion& stop) {
  const auto stopping = [&stop] { return stop && stop(); };
  const size_t count = jobs.size();
  const size_t workers = std::min(count, static_cast<size_t>(std::max(threads, 1)));
  if (workers <= 1) {
    size_t handled = 0;
    for (; handled < count && !stopping(); ++handled) {
      JobResult result = RunOne(jobs[handled]);
      handle(handled, result);
    }
    return handled;
  }
  // A job left unstarted is marked as such, so that the handling in order stops there.
  std::vector<std::optional<JobResult>> done(count);
  std::vector<char> skipped(count, 0);
  std::mutex lock;
  std::condition_variable finished;
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < count;) {
      // Asked on the worker threads, possibly by several at once, so the stop function must bear
      // concurrent calls.
      const bool skip = stopping();
      std::optional<JobResult> result;
      if (!skip) result.emplace(RunOne(jobs[i]));
      jobs[i] = nullptr;  // frees what the job captured
      {
        std::lock_guard<std::mutex> guard(lock);
        skipped[i] = skip;
        if (result) done[i].emplace(std::move(*result));
      }
      finished.notify_one();
    }
  };
  // Declared after the state the workers use, so that if handle throws, the threads are joined
  // before that state is destroyed.
  std::vector<std::jthread> pool;
  pool.reserve(workers);
  for (size_t t = 0; t < workers; ++t) pool.emplace_back(work);
  size_t handled = 0;
  size_t i = 0;
  for (; i < count; ++i) {
    JobResult result;
    {
      std::unique_lock<std::mutex> guard(lock);
      finished.wait(guard, [&] { return done[i].has_value() || skipped[i]; });
      if (!done[i]) break;
      result = std::move(*done[i]);
      done[i].reset();
    }
    // Called outside the lock, so that slow output does not hold up workers.
    handle(i, result);
    ++handled;
  }
  // Those that finished after an unstarted one are still handled: their files are written.
  pool.clear();
  // All workers are joined, so no lock is needed. If job 1 was skipped while job 2 ran, the loop
  // above handled 0 and this one handles 2.
  for (; i < count; ++i) {
    if (!done[i]) continue;
    handle(i, *done[i]);
    ++handled;
  }
  return handled;
}

int DefaultThreads() {
  // The standard lets this be 0 when the number is unknown.
  const unsigned processors = std::thread::hardware_concurrency();
  return processors == 0 ? 1 : static_cast<int>(processors);
}

}  // namespace quillon::quill
