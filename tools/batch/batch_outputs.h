// What smbatch makes of its runs beyond their own files: the measures of
// every folder (--metrics, run_measures.h), the flatfile (--flatfile) and
// the report page (--report, batch_report.h).
//
// Each folder is measured, its flatfile row made and its page part
// rendered right after its run succeeded, on the thread that ran it
// (prepare); its measures files are written meanwhile on a thread of their
// own (background_writes.h). The thread that runs the batch takes the
// outcomes as they come (take) and adds the rows and parts in the folders'
// order to spools beside the outputs, each once its measures files are
// written (a folder whose files could not be written counts as not
// measured, and its page part is made as for one without measures). A part
// waits in memory only while a folder before it is still running, and the batch
// starts a folder only once the folder kWindowPerWorker x workers places before
// it has ended (BatchSettings::window), so memory stays bounded however slow
// one folder is. At the end the flatfile and the page are written whole, or not
// at all.
#ifndef SMPROC_TOOLS_BATCH_BATCH_OUTPUTS_H_
#define SMPROC_TOOLS_BATCH_BATCH_OUTPUTS_H_

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/auto_corners.h"
#include "batch/background_writes.h"
#include "batch/batch_job.h"
#include "batch/batch_report.h"
#include "batch/run_measures.h"
#include "metrics/batch_metrics.h"

namespace smproc::tools {

// How many ended folders per worker may wait for an earlier one.
constexpr std::size_t kWindowPerWorker = 4;

struct BatchOutputRequest {
  std::string_view answers_text;   // the batch's answer script
  bool metrics = false;            // measure every folder
  bool raw = false;                // measure the records unprocessed
  std::filesystem::path flatfile;  // "": none
  std::optional<BatchReportRequest> report;
  // Each job's automatic corners (smbatch --auto-corners), else empty.
  const std::vector<JobCorners>* corners = nullptr;
};

class BatchOutputs {
 public:
  BatchOutputs(const std::vector<BatchJob>& jobs,
               const BatchOutputRequest& request);
  BatchOutputs(const BatchOutputs&) = delete;
  BatchOutputs& operator=(const BatchOutputs&) = delete;

  // Anything to make at all.
  bool wanted() const { return measures_ || report_; }

  // Sets the batch up to make the outputs: prepare on each run, take on
  // each outcome, the window and the measures files' writers for `jobs`
  // workers. Once, before the batch runs.
  void attach(BatchSettings* settings);

  // Job `index` ended as `run` (on the thread that ran it): measures it and
  // renders its page part when it succeeded. Touches that job's slot only.
  void prepare(std::size_t index, const FinishedRun& run);

  // Job `index` ended with `outcome` (on the batch's thread, every job
  // once, in any order): adds the rows and parts of the jobs now complete
  // in order.
  void take(std::size_t index, const RunOutcome& outcome);

  // Writes the page (every job taken) and says so on standard output;
  // false after a message on standard error.
  bool write_report() const;

  // Writes the flatfile and reports the measures on `out` (see
  // metrics::MeasuresSummary::finish); the number of failures.
  int finish_measures(std::ostream& out);

 private:
  // What a job left for the outputs until it is added.
  struct Slot {
    bool taken = false;
    RunOutcome outcome;
    std::optional<ReportFragment> part;
    std::optional<metrics::MeasuredRow> measured;
    bool writing = false;  // its measures files were handed to writes_
  };

  void add_next();

  const std::vector<BatchJob>& jobs_;
  const std::vector<JobCorners>* corners_;
  std::optional<RunMeasures> measures_;
  std::optional<metrics::MeasuresSummary> summary_;
  std::optional<BackgroundWrites> writes_;
  std::optional<BatchReport> report_;
  std::vector<Slot> slots_;
  std::size_t next_ = 0;  // the first job not yet added
  std::string broken_;    // why the outputs cannot be written, when not
};

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_BATCH_BATCH_OUTPUTS_H_
