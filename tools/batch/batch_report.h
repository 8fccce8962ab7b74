// smbatch --report: the page of every folder of the batch, its run's
// outcome and, when measured, its measures and plots. Each folder's part is
// rendered on its own (on the thread that ran it, when it succeeded) and
// added in the folders' order; the parts wait in spools beside the page,
// not in memory, until the page is written whole.
#ifndef SMPROC_TOOLS_BATCH_BATCH_REPORT_H_
#define SMPROC_TOOLS_BATCH_BATCH_REPORT_H_

#include <cstddef>
#include <filesystem>
#include <string>

#include "batch/batch_job.h"
#include "common/spool_file.h"
#include "metrics/batch_metrics.h"
#include "report/report.h"

namespace smproc::tools {

struct BatchReportRequest {
  std::filesystem::path page;     // the HTML file to write
  std::filesystem::path answers;  // the batch's answer script
  bool auto_corners = false;      // the corners were the records' own
};

class BatchReport {
 public:
  explicit BatchReport(const BatchReportRequest& request);
  BatchReport(const BatchReport&) = delete;
  BatchReport& operator=(const BatchReport&) = delete;

  // The part of job `index`: a run that succeeded, with its measures (and
  // the header and description they were read with) when it was measured
  // (null: the page measures it), or one that failed for `failure`. Safe to
  // call from several threads.
  ReportFragment render(std::size_t index, const BatchJob& job,
                        const metrics::FolderMeasures* measures) const;
  ReportFragment render_failed(std::size_t index, const BatchJob& job,
                               const RunOutcome& outcome) const;

  // Adds the next job's part.
  void add(const ReportFragment& part);

  // Writes the page of the parts added and says so on standard output;
  // false, after a message on standard error, when it cannot be written.
  bool write() const;

 private:
  const std::filesystem::path page_;
  ReportSettings settings_;
  SpoolFile rows_;
  SpoolFile sections_;
  std::size_t records_ = 0;
  std::size_t failed_ = 0;
};

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_BATCH_BATCH_REPORT_H_
