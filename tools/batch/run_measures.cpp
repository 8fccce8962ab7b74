// Measuring a batch's folders after their runs.
#include "batch/run_measures.h"

#include "run/processing_run.h"

namespace smproc::tools {

// Measures a finished run's folder with the answer plan that run used. The batch's script is
// parsed once, at construction, as the last fallback.
RunMeasures::RunMeasures(std::string_view answers, bool raw)
    : batch_answers_(smproc::read_answer_script(answers)), raw_(raw) {}

bool RunMeasures::measure(const BatchJob& job, const FinishedRun& run,
                          metrics::FolderMeasures* out,
                          std::vector<OutputFile>* files,
                          std::string* err) const {
  // The order of preference: the answers the in-process run read, then the job's own script, then
  // the batch's.
  std::optional<RunAnswers> answers = batch_answers_;
  if (run.summary) {
    answers = run.summary->answers;
  } else if (job.own_answers) {
    answers = smproc::read_answer_script(job.own_answers->text);
  }
  return metrics::measure_folder({job.label, job.run_folder, job.run_folder},
                                 metrics::batch_measure_settings(answers, raw_),
                                 out, files, err);
}

}  // namespace smproc::tools
