// Making a folder ready for its run: with -o, the record files (and the
// record's description and full-rate copy, when the folder has them) are
// copied into the run folder first; then the job's own answer script and its
// other files are written there.
#ifndef SMPROC_TOOLS_BATCH_RUN_FOLDER_H_
#define SMPROC_TOOLS_BATCH_RUN_FOLDER_H_

#include <vector>

#include "batch/batch_job.h"

namespace smproc::tools {

// True when the job's run folder is its source folder, spelled or linked
// another way (`-o . rec1`, `-o data data/rec1/`, a symbolic link): same
// device and inode.
bool is_source_folder(const BatchJob& job);

// Copies the record files when the job runs in a copy (each copy written
// whole before it replaces an old one; a file that already is the source,
// through a link, is left alone) and writes the job's files; returns false
// with the failure in *error when that fails.
bool prepare_run_folder(const BatchJob& job, RunOutcome* error);

// Keeps the batch's answer script, as answers.auto.txt, in the run folder of
// every job that runs in a folder the batch made and has no script of its
// own: the tools read there what the run's waveform file holds. The user's
// own folders get nothing beyond the run's files.
void keep_batch_answers(std::vector<BatchJob>& jobs,
                        const BatchSettings& settings);

// The answer script of the job's run: its own, else the batch's.
const std::string& answers_text_of(const BatchJob& job,
                                   const BatchSettings& settings);
std::filesystem::path answers_file_of(const BatchJob& job,
                                      const BatchSettings& settings);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_BATCH_RUN_FOLDER_H_
