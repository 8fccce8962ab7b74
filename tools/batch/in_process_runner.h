// Running the batch inside this process: a pool of worker threads, each
// with its own run state (RecordRunner), takes the folders in order and
// processes them with the answer script held in memory. Memory grows with
// the pool, not with the batch: a finished run leaves only its outcome.
//
// SIGINT, SIGTERM and SIGHUP are taken by the calling thread (they are
// blocked in every thread of the batch): the first makes the pool take no
// more folders and ends the runs under way at their next statement as the
// signal ends smproc (its message; every open file written out, cut and
// closed), then the batch waits for the workers and returns. A run waiting
// on a file that never takes or gives data (a named pipe nobody opens)
// does not reach its next statement: a second signal then gives up waiting
// and hands back the result marked `abandoned`, such runs left as they
// are (as --process mode kills its runs at a second signal). SIGXFSZ is
// ignored while the batch runs, so that a file over the size limit fails
// its run with a report instead of ending the batch.
#ifndef SMPROC_TOOLS_BATCH_IN_PROCESS_RUNNER_H_
#define SMPROC_TOOLS_BATCH_IN_PROCESS_RUNNER_H_

#include <vector>

#include "batch/batch_job.h"
#include "batch/progress_line.h"

namespace smproc::tools {

// Runs the jobs on settings.jobs threads (at most 256) with
// settings.answers_text as the answer script and reports progress on
// `progress`; restores the signal mask and dispositions before it returns.
BatchResult run_batch_in_process(const std::vector<BatchJob>& jobs,
                                 const BatchSettings& settings,
                                 ProgressLine& progress);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_BATCH_IN_PROCESS_RUNNER_H_
