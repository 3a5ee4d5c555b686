/*
 * Collects a run's results as counts and finished failure lines, and redraws a progress bar
 * meanwhile. Add moves the bar, while Fail and Interrupted only record; failures are printed by
 * Summary, after the bar is cleared. Nothing here locks, so calls must not overlap.
 */
#include "quill/report.h"

#include "quill/texts.h"

namespace quillon::quill {

namespace {
using Clock = std::chrono::steady_clock;
// A run shows a bar once it has taken this long, and redraws it at most this often.
constexpr auto QuietStart = std::chrono::milliseconds(500);
constexpr auto RedrawEvery = std::chrono::milliseconds(100);
constexpr size_t BarWidth = 40;

std::string Plural(size_t count, std::string_view what) {
  return std::to_string(count) + " " + std::string(what);
}
}  // namespace

std::string MessageLine(std::string_view name, std::string_view message) {
  std::string line(texts::Program);
  line += ": ";
  if (!name.empty()) {
    line += name;
    line += ": ";
  }
  line += message;
  line += '\n';
  return line;
}

std::string ProgressLine(size_t done, size_t total, size_t width) {
  // Division rounds down, so the bar is full only at the end: 2 of 3 in 40 cells gives 80 / 3 = 26
  // marks and 14 blanks. A total of zero counts as full, which avoids dividing by it. `done` must
  // not exceed `total`, or `width - filled` wraps around.
  const size_t filled = total == 0 ? width : done * width / total;
  std::string line = "[";
  line.append(filled, '#');
  line.append(width - filled, ' ');
  line += "] ";
  line += std::to_string(done);
  line += '/';
  line += std::to_string(total);
  return line;
}

Report::Report(Console& console, size_t total)
    : console_(console), total_(total), progress_(console.ErrIsTerminal() && total > 1) {}

void Report::Add(const JobResult& result) {
  ++done_;
  ++counts_[static_cast<size_t>(result.Result)];
  if (result.Result == Outcome::Failed)
    failures_.push_back(MessageLine(result.Name, result.Message));
  Draw(false);
}

void Report::Fail(std::string_view name, std::string_view message) {
  // Leaves done_ alone, because total_ counts jobs and this failure belongs to none.
  ++counts_[static_cast<size_t>(Outcome::Failed)];
  failures_.push_back(MessageLine(name, message));
}

// Adds a line but no count, which is enough to make ExitCode return 1.
void Report::Interrupted() { failures_.push_back(MessageLine({}, texts::Interrupted)); }

void Report::Draw(bool force) {
  if (!progress_) return;
  const auto now = Clock::now();
  // Both waits must be over: a result at 450 ms draws nothing, one at 520 ms draws, one at 580 ms
  // is skipped, one at 620 ms draws again.
  if (!force && (now - start_ < QuietStart || now - lastDraw_ < RedrawEvery)) return;
  lastDraw_ = now;
  drawn_ = true;
  std::string line(1, '\r');
  line += ProgressLine(done_, total_, BarWidth);
  console_.Err(line);
}

void Report::Summary(std::string_view foundLabel, std::string_view textLabel) {
  // Erases the bar's line only if one was drawn, so redirected output gets no control codes.
  if (drawn_) console_.Err("\r\x1b[K");
  std::string counts;
  auto add = [&counts](size_t count, std::string_view what) {
    if (!counts.empty()) counts += ", ";
    counts += Plural(count, what);
  };
  if (!foundLabel.empty()) add(Count(Outcome::Found), foundLabel);
  // Without a foundLabel the converted count appears even when zero, as in "quill: 0 converted, 2
  // already text, 0 failed"; with one it appears only above zero.
  if (Count(Outcome::Converted) > 0 || foundLabel.empty())
    add(Count(Outcome::Converted), "converted");
  add(Count(Outcome::AlreadyText), textLabel);
  add(Count(Outcome::Failed), "failed");
  console_.Err(MessageLine({}, counts));
  for (const std::string& failure : failures_) console_.Err(failure);
}

}  // namespace quillon::quill
