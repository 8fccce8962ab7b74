// Running smproc over many folders at once: one process per folder, each in
// its own working folder with the answer script on its standard input, at
// most `jobs` at a time.
//
// Each run is started in a process group of its own, so that an interrupt
// typed at the terminal reaches the batch alone; the batch then passes the
// same signal on to every run under way, starts no more runs and waits for
// those under way to end. A second interrupt ends them with SIGKILL.
// Runs do not leave core files behind (their core size limit is 0).
#ifndef SMPROC_TOOLS_BATCH_BATCH_RUNNER_H_
#define SMPROC_TOOLS_BATCH_BATCH_RUNNER_H_

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "batch/progress_line.h"
#include "batch/run_outcome.h"

namespace smproc::tools {

struct BatchJob {
  std::string label;                 // the folder as named by the user
  std::filesystem::path source;      // the folder holding the record files
  std::filesystem::path run_folder;  // where smproc runs; when not `source`,
                                     // the record files are copied there
  Outcome prepared;                  // a failure found before the run (then
                                     // it is not started), else success
};

struct BatchSettings {
  std::filesystem::path smproc;   // absolute path of the program
  std::filesystem::path answers;  // absolute path of the answer script
  int jobs = 1;                   // runs at the same time
};

struct BatchResult {
  std::vector<Outcome> outcomes;  // one per job, in the jobs' order
  int signal = 0;                 // the interrupting signal, 0 when none
  double elapsed_seconds = 0;
};

// Runs the jobs and reports progress on `progress`. Blocks SIGINT, SIGTERM
// and SIGCHLD while it runs (they are taken synchronously) and restores the
// signal mask before it returns.
BatchResult run_batch(const std::vector<BatchJob>& jobs,
                      const BatchSettings& settings, ProgressLine& progress);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_BATCH_BATCH_RUNNER_H_
