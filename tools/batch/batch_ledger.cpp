/*
 * Keeps a batch's outcomes and progress counts as jobs end. record stores each outcome in its
 * job's slot, updates the progress line and moves the first-not-done mark past the leading run of
 * finished jobs. finish fills every slot still open with a not-run outcome and hands the result
 * out by move, so it is meant to be called once.
 */
#include "batch/batch_ledger.h"

#include <string>
#include <string_view>
#include <utility>

namespace smproc::tools {
namespace {

std::string_view status_word(RunStatus status) {
  switch (status) {
    case RunStatus::kSucceeded:
      return "succeeded";
    case RunStatus::kFailed:
      return "failed";
    case RunStatus::kInterrupted:
      return "interrupted";
    case RunStatus::kNotRun:
      return "not run";
  }
  // Reached only for a value outside the listed enumerators.
  return "";
}

}  // namespace

BatchLedger::BatchLedger(
    const std::vector<BatchJob>& jobs, ProgressLine& progress,
    std::function<void(std::size_t, const RunOutcome&)> on_outcome)
    : jobs_(jobs),
      progress_(progress),
      on_outcome_(std::move(on_outcome)),
      done_(jobs.size(), false) {
  result_.outcomes.resize(jobs.size());
  state_.total = static_cast<int>(jobs.size());
}

double BatchLedger::elapsed() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() -
                                       start_)
      .count();
}

void BatchLedger::record(std::size_t index, RunOutcome outcome, int running) {
  ++state_.done;
  // Any status other than success counts as failed on the progress line, interrupted runs
  // included.
  if (outcome.status != RunStatus::kSucceeded) ++state_.failed;
  state_.running = running;
  state_.elapsed_seconds = elapsed();
  progress_.finished(state_, jobs_[index].label + " " +
                                 std::string(status_word(outcome.status)));
  result_.outcomes[index] = std::move(outcome);
  done_[index] = true;
  // Example: with done = [true, false, true] and the mark at 1, recording job 1 moves the mark to
  // 3.
  while (first_not_done_ < done_.size() && done_[first_not_done_]) {
    ++first_not_done_;
  }
  // Called after the outcome is stored, so the callback reads it from the result itself.
  if (on_outcome_) on_outcome_(index, result_.outcomes[index]);
}

void BatchLedger::tick(int running) {
  state_.running = running;
  state_.elapsed_seconds = elapsed();
  progress_.tick(state_);
}

BatchResult BatchLedger::finish() {
  for (std::size_t index = 0; index < jobs_.size(); ++index) {
    if (done_[index]) continue;
    RunOutcome not_run;
    not_run.status = RunStatus::kNotRun;
    not_run.reason = "not started: the batch was interrupted";
    result_.outcomes[index] = std::move(not_run);
    done_[index] = true;
    if (on_outcome_) on_outcome_(index, result_.outcomes[index]);
  }
  // Every slot is now filled, so the mark equals the number of jobs.
  first_not_done_ = jobs_.size();
  progress_.close();
  result_.elapsed_seconds = elapsed();
  return std::move(result_);
}

}  // namespace smproc::tools
