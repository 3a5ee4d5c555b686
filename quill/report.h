// What a run tells the user on standard error: failures as "quill: NAME: message", the
// summary at the end, and a progress bar while a long run works on a terminal.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "quill/console.h"
#include "quill/jobs.h"

namespace quillon::quill {

// "quill: NAME: message" and a line end.
std::string MessageLine(std::string_view name, std::string_view message);

// The bar for `done` of `total` in `width` cells, such as "[#####     ] 50/100".
std::string ProgressLine(size_t done, size_t total, size_t width);

class Report {
 public:
  Report(Console& console, size_t total);

  // Counts one result in input order and moves the progress bar.
  void Add(const JobResult& result);
  // Writes a failure that belongs to no input's job (a name that could not be walked).
  void Fail(std::string_view name, std::string_view message);
  // Tells that the run stopped before its end; the files not reached are counted nowhere.
  void Interrupted();

  // Clears the bar and writes the counts and then every failure, in input order.
  // foundLabel names Outcome::Found (none when empty), textLabel Outcome::AlreadyText.
  void Summary(std::string_view foundLabel = {}, std::string_view textLabel = "already text");
  size_t Count(Outcome outcome) const { return counts_[static_cast<size_t>(outcome)]; }
  int ExitCode() const { return failures_.empty() ? 0 : 1; }

 private:
  void Draw(bool force);

  Console& console_;
  size_t total_;
  size_t done_ = 0;
  size_t counts_[5] = {};
  std::vector<std::string> failures_;
  bool progress_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point lastDraw_ = start_;
};

}  // namespace quillon::quill
