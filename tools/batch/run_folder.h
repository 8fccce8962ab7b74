// Making a folder ready for its run: with -o, the record files are copied
// into the run folder first.
#ifndef SMPROC_TOOLS_BATCH_RUN_FOLDER_H_
#define SMPROC_TOOLS_BATCH_RUN_FOLDER_H_

#include "batch/batch_job.h"

namespace smproc::tools {

// Copies the record files when the job runs in a copy; returns false with
// the failure in *error when that fails.
bool prepare_run_folder(const BatchJob& job, Outcome* error);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_BATCH_RUN_FOLDER_H_
