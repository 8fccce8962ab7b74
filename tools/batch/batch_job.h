// What a batch is given and what it hands back: the folders to run, the
// settings common to all runs, and one outcome per folder.
#ifndef SMPROC_TOOLS_BATCH_BATCH_JOB_H_
#define SMPROC_TOOLS_BATCH_BATCH_JOB_H_

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "batch/run_outcome.h"
#include "common/output_file.h"

namespace smproc::tools {

// An answer script of one job: its name in the run folder and its bytes.
struct JobAnswers {
  std::string file;
  std::string text;
};

struct BatchJob {
  std::string label;                 // the folder as named by the user
  std::filesystem::path source;      // the folder holding the record files
  std::filesystem::path run_folder;  // where smproc runs; when not `source`,
                                     // the record files are copied there
  RunOutcome prepared;               // a failure found before the run (then
                                     // it is not started), else success
  // The run folder is one the batch made (a copy under -o, or a record it
  // converted there), not one of the user's folders.
  bool batch_folder = false;
  // The job's own answer script (smbatch --auto-corners), used instead of
  // the batch's when set.
  std::optional<JobAnswers> own_answers;
  // Files written into the run folder before the run (the own answer
  // script is written there too): names in the run folder and bytes.
  std::vector<OutputFile> files_before_run;
};

// The most threads a batch starts for one task (the runs, the ends of runs,
// the writing of their files): far more than any machine's processors, and
// few enough for the output buffers the interrupt handling can hold.
inline constexpr int kMostBatchThreads = 256;

struct BatchSettings {
  std::filesystem::path smproc;   // absolute path of the program (processes)
  std::filesystem::path answers;  // absolute path of the answer script
  std::string answers_text;       // its bytes (runs in this process)
  int jobs = 1;                   // runs at the same time
  // When set, called with every run that was started and how it ended,
  // before it is judged; in-process runs call it from their worker threads.
  std::function<void(std::size_t job, const FinishedRun& run)> on_run;
  // When set, called on the thread that runs the batch with each job's
  // outcome as it is recorded: every job once, those never run included,
  // before the batch returns.
  std::function<void(std::size_t job, const RunOutcome& outcome)> on_outcome;
  // When not 0, a job starts only once every job `window` or more places
  // before it has ended: at most `window` ended jobs wait for an earlier
  // one (what the jobs' outputs in order hold stays bounded).
  std::size_t window = 0;
};

struct BatchResult {
  std::vector<RunOutcome> outcomes;  // one per job, in the jobs' order
  int signal = 0;                    // the interrupting signal, 0 when none
  double elapsed_seconds = 0;
  // Runs were left under way at a second signal: the caller ends the
  // process at once (with _exit) after the summary.
  bool abandoned = false;
};

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_BATCH_BATCH_JOB_H_
