// The measures of a batch's runs (smbatch --metrics): a folder measured
// right after its run succeeded, on the thread that ran it, with the plan
// the run followed; its metrics.csv, spectra.csv and husid.csv made to be
// written beside the run's outputs.
#ifndef SMPROC_TOOLS_BATCH_RUN_MEASURES_H_
#define SMPROC_TOOLS_BATCH_RUN_MEASURES_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_job.h"
#include "common/output_file.h"
#include "metrics/batch_metrics.h"
#include "run/run_summary.h"

namespace smproc::tools {

class RunMeasures {
 public:
  // For runs of the answer script `answers`; with `raw` the records are
  // measured unprocessed.
  RunMeasures(std::string_view answers, bool raw);

  // Measures the folder of `job`, whose run ended as `run` (a success),
  // with the plan the run followed: its answers as it read them (runs in
  // this process), else the job's own answer script or the batch's; *files
  // gets the measures files to write into its run folder. Returns false
  // with *err set when the folder cannot be measured. Safe to call from
  // several threads on different jobs.
  bool measure(const BatchJob& job, const FinishedRun& run,
               metrics::FolderMeasures* out, std::vector<OutputFile>* files,
               std::string* err) const;

 private:
  const std::optional<RunAnswers> batch_answers_;
  const bool raw_;
};

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_BATCH_RUN_MEASURES_H_
