// The measures of a batch's runs (smbatch --metrics): each folder measured
// right after its run succeeded, on the thread that ran it, with the plan
// the run followed; then the flatfile and the report of the measures in the
// folders' order.
#ifndef SMPROC_TOOLS_BATCH_RUN_MEASURES_H_
#define SMPROC_TOOLS_BATCH_RUN_MEASURES_H_

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "batch/auto_corners.h"
#include "batch/batch_job.h"
#include "metrics/batch_metrics.h"
#include "run/run_summary.h"

namespace smproc::tools {

class RunMeasures {
 public:
  // For `jobs` run with the answer script `answers`; with `raw` the records
  // are measured unprocessed.
  RunMeasures(const std::vector<BatchJob>& jobs, std::string_view answers,
              bool raw);

  // Measures job `index` when its run succeeded, with the plan the run
  // followed: its answers as it read them (runs in this process), else the
  // job's own answer script or the batch's. Each slot is written by that
  // run alone.
  void measure(std::size_t index, const FinishedRun& run);

  // The measures of job `index`, when it was measured.
  const metrics::RecordMeasures* measures_of(std::size_t index) const;

  // Writes the flatfile (when named) and reports the measures on standard
  // output, in the folders' order; returns the number of folders that
  // could not be measured.
  int finish(const BatchResult& result, const std::filesystem::path& flatfile,
             const std::vector<JobCorners>& corners);

 private:
  const std::vector<BatchJob>& jobs_;
  const std::optional<RunAnswers> batch_answers_;
  const bool raw_;
  std::vector<metrics::MeasureResult> slots_;
};

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_BATCH_RUN_MEASURES_H_
