// Judging one finished smproc run of a batch: did it succeed, and if not,
// why.
//
// A run inside this process says how it ended in its summary. A child
// smproc shows it by its end and its output: it ends a failed run with a report
// of four lines on standard error and an abort; the signals that stop it make
// it write their message
// ("Interrupt", "Killed" for a termination request, "Hangup", "Quit") and
// exit with status 1. A record of more than 32768 samples makes it write
// " NT>2**15 !!!!!" and exit with status 3 without writing amp3.csv: a
// failure for the batch too. A run ended by one of those signals themselves was
// stopped with the batch as well.
#ifndef SMPROC_TOOLS_BATCH_RUN_OUTCOME_H_
#define SMPROC_TOOLS_BATCH_RUN_OUTCOME_H_

#include <optional>
#include <string>
#include <vector>

#include "run/run_summary.h"

namespace smproc::tools {

enum class RunStatus {
  kSucceeded,
  kFailed,
  kInterrupted,  // stopped by the batch's interrupt
  kNotRun,       // never started: the batch was interrupted first
};

struct FinishedRun {
  bool exited = false;          // ended through exit (else by a signal)
  int exit_status = 0;          // when exited
  int signal = 0;               // the signal that ended it, when not exited
  std::string out;              // its standard output
  std::string err;              // its standard error
  bool wrote_spectrum = false;  // amp3.csv was written by this run
  // What a run inside this process did; a child smproc has none.
  std::optional<RunSummary> summary;
};

struct RunOutcome {
  RunStatus status = RunStatus::kSucceeded;
  std::string reason;               // one line, empty on success
  std::vector<std::string> report;  // the lines smproc wrote on stderr
};

RunOutcome judge_run(const FinishedRun& run);

// A folder that failed before or instead of its run, for the reason given.
RunOutcome failed_run(std::string reason);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_BATCH_RUN_OUTCOME_H_
