// Measuring a batch's folders after their runs.
#include "batch/run_measures.h"

#include <iostream>
#include <utility>

#include "run/processing_run.h"

namespace smproc::tools {

RunMeasures::RunMeasures(const std::vector<BatchJob>& jobs,
                         std::string_view answers, bool raw)
    : jobs_(jobs),
      batch_answers_(read_answer_script(answers)),
      raw_(raw),
      slots_(jobs.size()) {}

void RunMeasures::measure(std::size_t index, const FinishedRun& run) {
  if (judge_run(run).status != RunStatus::kSucceeded) return;
  const BatchJob& job = jobs_[index];
  std::optional<RunAnswers> answers = batch_answers_;
  if (run.summary) {
    answers = run.summary->answers;
  } else if (job.own_answers) {
    answers = read_answer_script(job.own_answers->text);
  }
  metrics::MeasureResult& slot = slots_[index];
  slot.label = job.label;
  metrics::FolderMeasures m;
  if (metrics::measure_folder({job.label, job.run_folder, job.run_folder},
                              metrics::batch_measure_settings(answers, raw_),
                              &m, &slot.error)) {
    slot.measures = std::move(m);
  }
}

const metrics::RecordMeasures* RunMeasures::measures_of(
    std::size_t index) const {
  const auto& m = slots_[index].measures;
  return m ? &m->measures : nullptr;
}

int RunMeasures::finish(const BatchResult& result,
                        const std::filesystem::path& flatfile,
                        const std::vector<JobCorners>& corners) {
  std::vector<metrics::MeasureResult> measured;
  for (std::size_t i = 0; i < jobs_.size(); ++i) {
    if (result.outcomes[i].status != RunStatus::kSucceeded) continue;
    if (slots_[i].measures && i < corners.size()) {
      slots_[i].measures->qa = corners[i].qa;
    }
    measured.push_back(std::move(slots_[i]));
  }
  return metrics::finish_measures(measured, flatfile, std::cout);
}

}  // namespace smproc::tools
