// The bookkeeping of a batch while it runs: the outcome of every folder as
// it comes in, the counts of the progress line, and the folders never run.
#ifndef SMPROC_TOOLS_BATCH_BATCH_LEDGER_H_
#define SMPROC_TOOLS_BATCH_BATCH_LEDGER_H_

#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

#include "batch/batch_job.h"
#include "batch/progress_line.h"

namespace smproc::tools {

class BatchLedger {
 public:
  // `on_outcome` (when set) is told of every outcome as it is recorded.
  BatchLedger(
      const std::vector<BatchJob>& jobs, ProgressLine& progress,
      std::function<void(std::size_t, const RunOutcome&)> on_outcome = nullptr);

  // A folder is done; `running` runs are still under way.
  void record(std::size_t index, RunOutcome outcome, int running);
  // Time has passed (the progress line is redrawn on a terminal).
  void tick(int running);
  // The batch was interrupted by the signal.
  void interrupt(int signal) {
    if (result_.signal == 0) result_.signal = signal;
  }
  int signal() const { return result_.signal; }
  // Outcomes recorded from here on are no longer passed on (the batch is
  // abandoned, its runs' threads possibly still at work).
  void stop_passing_on() { on_outcome_ = nullptr; }
  // The first job not done yet (the number of jobs when all are).
  std::size_t first_not_done() const { return first_not_done_; }
  // Marks every folder not done as not run, ends the progress line and
  // hands back the result.
  BatchResult finish();

 private:
  double elapsed() const;

  const std::vector<BatchJob>& jobs_;
  ProgressLine& progress_;
  BatchResult result_;
  std::function<void(std::size_t, const RunOutcome&)> on_outcome_;
  std::vector<bool> done_;
  std::size_t first_not_done_ = 0;
  Progress state_;
  std::chrono::steady_clock::time_point start_ =
      std::chrono::steady_clock::now();
};

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_BATCH_BATCH_LEDGER_H_
