// smbatch --report: the page of every folder of the batch, its run's
// outcome and, when measured, its measures and plots.
#ifndef SMPROC_TOOLS_BATCH_BATCH_REPORT_H_
#define SMPROC_TOOLS_BATCH_BATCH_REPORT_H_

#include <filesystem>
#include <vector>

#include "batch/batch_job.h"
#include "batch/run_measures.h"

namespace smproc::tools {

struct BatchReportRequest {
  std::filesystem::path page;     // the HTML file to write
  std::filesystem::path answers;  // the batch's answer script
  bool auto_corners = false;      // the corners were the records' own
};

// Writes the page and says so on standard output; false, after a message
// on standard error, when it cannot be written. `measures` is null when the
// folders were not measured.
bool write_report(const BatchReportRequest& request,
                  const std::vector<BatchJob>& jobs, const BatchResult& result,
                  const RunMeasures* measures);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_BATCH_BATCH_REPORT_H_
