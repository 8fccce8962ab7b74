// Running smproc over many folders at once: one process per folder, each in
// its own working folder with the answer script on its standard input, at
// most `jobs` at a time.
//
// Each run is started in a process group of its own, so that an interrupt
// typed at the terminal reaches the batch alone; the batch then passes the
// same signal (SIGINT, SIGTERM or SIGHUP) on to every run under way, starts no
// more runs and waits for those under way to end. A second interrupt ends them
// with SIGKILL. Runs do not leave core files behind (their core size limit is
// 0).
#ifndef SMPROC_TOOLS_BATCH_BATCH_RUNNER_H_
#define SMPROC_TOOLS_BATCH_BATCH_RUNNER_H_

#include <vector>

#include "batch/batch_job.h"
#include "batch/progress_line.h"

namespace smproc::tools {

// Runs the jobs and reports progress on `progress`. Blocks SIGINT, SIGTERM,
// SIGHUP and SIGCHLD while it runs (they are taken synchronously) and restores
// the signal mask before it returns.
BatchResult run_batch(const std::vector<BatchJob>& jobs,
                      const BatchSettings& settings, ProgressLine& progress);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_BATCH_BATCH_RUNNER_H_
