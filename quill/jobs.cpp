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
    return {Outcome::Failed, {}, {}, CurrentFailureMessage()};
  }
}
}  // namespace

void RunJobs(std::vector<Job> jobs, int threads, const ResultHandler& handle) {
  const size_t count = jobs.size();
  const size_t workers = std::min(count, static_cast<size_t>(std::max(threads, 1)));
  if (workers <= 1) {
    for (size_t i = 0; i < count; ++i) {
      JobResult result = RunOne(jobs[i]);
      handle(i, result);
    }
    return;
  }
  std::vector<std::optional<JobResult>> done(count);
  std::mutex lock;
  std::condition_variable finished;
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < count;) {
      JobResult result = RunOne(jobs[i]);
      jobs[i] = nullptr;  // frees what the job captured
      {
        std::lock_guard<std::mutex> guard(lock);
        done[i].emplace(std::move(result));
      }
      finished.notify_one();
    }
  };
  std::vector<std::jthread> pool;
  pool.reserve(workers);
  for (size_t t = 0; t < workers; ++t) pool.emplace_back(work);
  for (size_t i = 0; i < count; ++i) {
    JobResult result;
    {
      std::unique_lock<std::mutex> guard(lock);
      finished.wait(guard, [&] { return done[i].has_value(); });
      result = std::move(*done[i]);
      done[i].reset();
    }
    handle(i, result);
  }
}

int DefaultThreads() {
  const unsigned processors = std::thread::hardware_concurrency();
  return processors == 0 ? 1 : static_cast<int>(processors);
}

}  // namespace quillon::quill
