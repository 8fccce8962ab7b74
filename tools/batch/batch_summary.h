// What smbatch says on standard output at the end of a batch: how many
// runs succeeded, failed or were not finished, and why; the records
// --auto-corners judged and flagged.
#ifndef SMPROC_TOOLS_BATCH_BATCH_SUMMARY_H_
#define SMPROC_TOOLS_BATCH_BATCH_SUMMARY_H_

#include <ostream>
#include <vector>

#include "batch/auto_corners.h"
#include "batch/batch_job.h"

namespace smproc::tools {

//   smbatch: 3 folders, 2 succeeded, 1 failed, 1.2 s elapsed
//   failed:
//     FOLDER: why
//         the lines smproc wrote on standard error
void print_summary(const std::vector<BatchJob>& jobs, const BatchResult& result,
                   std::ostream& out);

// The judged records and the flags of those that did not pass:
//
//   auto-corners: 3 records judged, 1 flagged
//     FOLDER: corners 0.0707 0.141 18.8 37.5, low-snr;tail
void print_corners(const std::vector<BatchJob>& jobs,
                   const std::vector<JobCorners>& corners, std::ostream& out);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_BATCH_BATCH_SUMMARY_H_
