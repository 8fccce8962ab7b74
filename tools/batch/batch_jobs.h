// The jobs of a batch, from the arguments: each record folder checked to
// hold the record files (a folder that does not fails before its run), and
// the files of records from a network converted into folders first.
#ifndef SMPROC_TOOLS_BATCH_BATCH_JOBS_H_
#define SMPROC_TOOLS_BATCH_BATCH_JOBS_H_

#include <string>
#include <vector>

#include "batch/batch_job.h"
#include "convert/record_folders.h"

namespace smproc::tools {

// One job per folder among `arguments` (run in the folder itself, or with
// `out_dir` in a copy DIR/NAME) and one per record found among the files
// (converted into `out_dir` as `conversion` asks). Returns false, after a
// message on standard error, when files are given without `out_dir`, when
// conversion options are given with no files to convert, or when two
// folders would share a copy.
bool make_batch_jobs(const std::vector<std::string>& arguments,
                     const std::string& out_dir,
                     const FolderRequest& conversion, bool conversion_asked,
                     std::vector<BatchJob>* jobs);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_BATCH_BATCH_JOBS_H_
