// What smbatch makes of its runs beyond their own files: the measures of
// every folder (--metrics: metrics.csv, spectra.csv and husid.csv beside
// the run's outputs), the flatfile's rows (--flatfile) and the report
// page's part of every record (--report).
//
// Each folder is measured and its page part rendered right after its run
// succeeded, on the thread that ran it (prepare), with the plan the run
// followed. The thread that runs the batch takes the outcomes as they come
// (take) and writes the flatfile's rows and the page's parts in the
// folders' order into spools beside the outputs; a part waits in memory
// only while a folder before it is still running, and the batch starts a
// folder only when the one `kWindowPerWorker` x workers places before it
// has finished (BatchSettings::window), so memory stays bounded however
// slow one folder is. At the end the flatfile and the page are written
// whole from the spools, or not at all.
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
#include "batch/batch_job.h"
#include "common/spool_file.h"
#include "metrics/batch_metrics.h"
#include "report/report.h"
#include "run/processing_run.h"

namespace smproc::tools {

// How many finished folders per worker may wait for an earlier one.
constexpr std::size_t kWindowPerWorker = 4;

struct BatchOutputSettings {
  std::string_view answers_text;   // the batch's answer script
  bool metrics = false;            // measure every folder
  bool raw = false;                // measure the records unprocessed
  std::filesystem::path flatfile;  // "": none
  std::filesystem::path report;    // "": none
  ReportSettings report_settings;
  // Each job's automatic corners (smbatch --auto-corners), else empty.
  const std::vector<JobCorners>* corners = nullptr;
};

class BatchOutputs {
 public:
  BatchOutputs(const std::vector<BatchJob>& jobs,
               const BatchOutputSettings& settings);
  BatchOutputs(const BatchOutputs&) = delete;
  BatchOutputs& operator=(const BatchOutputs&) = delete;

  // Anything to make at all.
  bool wanted() const { return settings_.metrics || report_.has_value(); }

  // Job `index` ended as `run` (on the thread that ran it): measures it and
  // renders its page part when it succeeded. Each job's own slot.
  void prepare(std::size_t index, const FinishedRun& run);

  // Job `index` ended with `outcome` (on the batch's thread, every job
  // once, in any order): writes the parts of the jobs now complete in
  // order.
  void take(std::size_t index, const Outcome& outcome);

  // Writes the page (all jobs taken). Returns false with *err set when it
  // cannot be written.
  bool write_report(std::string* err);

  // Writes the flatfile and reports the measures on `report` (see
  // metrics::MeasuresSummary::finish); the number of failures.
  int finish_measures(std::ostream& report);

 private:
  // What a job left for the outputs until it is written.
  struct Slot {
    bool taken = false;
    Outcome outcome;
    std::optional<ReportFragment> fragment;
    std::optional<metrics::MeasuredRow> measured;
  };
  struct Report {
    explicit Report(const std::filesystem::path& page)
        : rows(page.parent_path()), sections(page.parent_path()) {}
    SpoolFile rows;
    SpoolFile sections;
    std::size_t failed = 0;
  };

  void write_next();
  ReportFragment fragment_of(std::size_t index, Slot& slot) const;

  const std::vector<BatchJob>& jobs_;
  const BatchOutputSettings settings_;
  const std::optional<RunAnswers> batch_answers_;
  std::vector<Slot> slots_;
  std::size_t next_ = 0;  // the first job not yet written
  std::optional<Report> report_;
  metrics::MeasuresSummary measures_;
  std::string broken_;  // why the outputs cannot be written, when they cannot
};

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_BATCH_BATCH_OUTPUTS_H_
