// One record folder processed inside this process, as smproc would process
// it there: the answer script from memory, the console output and the
// error stream kept in memory, the files opened in the folder, and the end
// smproc would have made (exit 0, a failure report and an abnormal end, or
// the message of an interrupt and exit status 1).
//
// A runner holds one run state and is used by one thread at a time; it
// runs any number of records one after another.
#ifndef SMPROC_TOOLS_BATCH_RECORD_RUN_H_
#define SMPROC_TOOLS_BATCH_RECORD_RUN_H_

#include <atomic>
#include <filesystem>
#include <string_view>

#include "batch/run_outcome.h"
#include "run/run_state_allocation.h"

namespace smproc::tools {

class RecordRunner {
 public:
  RecordRunner();

  // Runs the record in `folder` with the answer script `answers`. When
  // `stop` holds a signal number the run ends at its next statement as
  // that signal ends smproc. A folder that cannot be entered ends as a run
  // that could not start (exit status 127, the reason on its error stream).
  FinishedRun run(const std::filesystem::path& folder, std::string_view answers,
                  const std::atomic<int>* stop = nullptr);

 private:
  RunStatePtr state_;
};

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_BATCH_RECORD_RUN_H_
