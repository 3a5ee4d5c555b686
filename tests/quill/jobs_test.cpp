// RunJobs: results handed on in the order of the jobs whatever order they finish in, each job
// run once, and an escaping exception turned into that job's failure.
#include "quill/jobs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace quillon::quill {
namespace {

TEST(RunJobs, HandsOnResultsInInputOrderOnAnyNumberOfThreads) {
  for (int threads : {1, 2, 7, 64}) {
    SCOPED_TRACE(threads);
    constexpr size_t Count = 200;
    std::vector<std::atomic<int>> runs(Count);
    std::vector<Job> jobs;
    for (size_t i = 0; i < Count; ++i) {
      jobs.emplace_back([i, &runs] {
        ++runs[i];
        // Early jobs take longest, so later ones finish first.
        if (i < 8) std::this_thread::sleep_for(std::chrono::milliseconds(8 - i));
        if (i % 10 == 3) throw std::runtime_error("failure " + std::to_string(i));
        return JobResult{Outcome::Converted, std::to_string(i), "out" + std::to_string(i), {}};
      });
    }
    std::vector<size_t> order;
    std::string out;
    RunJobs(std::move(jobs), threads, [&](size_t index, JobResult& result) {
      order.push_back(index);
      if (index % 10 == 3) {
        EXPECT_EQ(result.Result, Outcome::Failed);
        EXPECT_EQ(result.Message, "failure " + std::to_string(index));
      } else {
        EXPECT_EQ(result.Name, std::to_string(index));
        out += result.Stdout;
      }
    });
    ASSERT_EQ(order.size(), Count);
    for (size_t i = 0; i < Count; ++i) {
      EXPECT_EQ(order[i], i);
      EXPECT_EQ(runs[i].load(), 1);
    }
    std::string expected;
    for (size_t i = 0; i < Count; ++i) {
      if (i % 10 != 3) expected += "out" + std::to_string(i);
    }
    EXPECT_EQ(out, expected);
  }
}

// Once asked to stop, no job starts; those that ran are handled, in order, each once.
TEST(RunJobs, StartsNoFurtherJobOnceAskedToStop) {
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    std::atomic<int> started{0};
    std::vector<Job> jobs;
    for (int i = 0; i < 100; ++i) {
      jobs.emplace_back([&started] {
        ++started;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return JobResult{Outcome::Converted, {}, {}, {}};
      });
    }
    std::vector<size_t> order;
    const size_t handled = RunJobs(
        std::move(jobs), threads, [&](size_t index, JobResult&) { order.push_back(index); },
        [&started] { return started.load() >= 10; });
    EXPECT_EQ(handled, order.size());
    EXPECT_EQ(static_cast<int>(handled), started.load());
    EXPECT_GE(handled, 10u);
    EXPECT_LT(handled, 100u);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(std::adjacent_find(order.begin(), order.end()), order.end());
  }
}

TEST(RunJobs, RunsNothingForNoJobs) {
  int handled = 0;
  RunJobs({}, 4, [&](size_t, JobResult&) { ++handled; });
  EXPECT_EQ(handled, 0);
}

}  // namespace
}  // namespace quillon::quill
