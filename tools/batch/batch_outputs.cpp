#include "batch/batch_outputs.h"

#include <exception>
#include <utility>

namespace smproc::tools {
namespace {

// The failure as the page says it: the reason and smproc's report.
std::string failure_text(const Outcome& outcome) {
  std::string text = outcome.reason;
  for (const std::string& line : outcome.report) text += "\n" + line;
  return text;
}

}  // namespace

BatchOutputs::BatchOutputs(const std::vector<BatchJob>& jobs,
                           const BatchOutputSettings& settings)
    : jobs_(jobs),
      settings_(settings),
      batch_answers_(smproc::read_answer_script(settings.answers_text)),
      slots_(jobs.size()),
      measures_(settings.flatfile) {
  if (!settings_.report.empty()) report_.emplace(settings_.report);
}

void BatchOutputs::prepare(std::size_t index, const FinishedRun& run) {
  if (judge_run(run).status != RunStatus::kSucceeded) return;
  const BatchJob& job = jobs_[index];
  Slot& slot = slots_[index];
  std::optional<metrics::FolderMeasures> measures;
  if (settings_.metrics) {
    // The plan the run followed: its answers as it read them (runs in this
    // process), else the job's own answer script or the batch's.
    std::optional<RunAnswers> answers = batch_answers_;
    if (run.summary) {
      answers = run.summary->answers;
    } else if (job.own_answers) {
      answers = smproc::read_answer_script(job.own_answers->text);
    }
    metrics::FolderMeasures m;
    std::string error;
    if (metrics::measure_folder(
            {job.label, job.run_folder, job.run_folder},
            metrics::batch_measure_settings(answers, settings_.raw), &m,
            &error)) {
      if (settings_.corners && index < settings_.corners->size()) {
        m.qa = (*settings_.corners)[index].qa;
      }
      measures = std::move(m);
    }
    slot.measured = metrics::measured_row(
        job.label, measures ? &*measures : nullptr, error);
  }
  if (report_) {
    slot.fragment =
        render_report_fragment({job.label, job.run_folder, true, "",
                                measures ? &measures->measures : nullptr},
                               settings_.report_settings, index + 1);
  }
}

void BatchOutputs::take(std::size_t index, const Outcome& outcome) {
  if (!broken_.empty()) return;
  try {
    slots_[index].taken = true;
    slots_[index].outcome = outcome;
    while (next_ < slots_.size() && slots_[next_].taken) write_next();
  } catch (const std::exception& e) {
    // Out of memory: the page and the flatfile are not written.
    broken_ = e.what();
  }
}

ReportFragment BatchOutputs::fragment_of(std::size_t index, Slot& slot) const {
  const bool succeeded = slot.outcome.status == RunStatus::kSucceeded;
  if (succeeded && slot.fragment) return std::move(*slot.fragment);
  // A failed run (or one whose part could not be made on its thread): its
  // part shows no measures and no plots, and costs little.
  const BatchJob& job = jobs_[index];
  return render_report_fragment(
      {job.label, job.run_folder, succeeded, failure_text(slot.outcome)},
      settings_.report_settings, index + 1);
}

void BatchOutputs::write_next() {
  const std::size_t index = next_++;
  Slot slot = std::move(slots_[index]);
  slots_[index] = Slot{};
  if (report_) {
    const ReportFragment fragment = fragment_of(index, slot);
    report_->rows.append(fragment.row);
    report_->sections.append(fragment.section);
    if (fragment.failed) ++report_->failed;
  }
  if (settings_.metrics && slot.outcome.status == RunStatus::kSucceeded) {
    measures_.add(slot.measured
                      ? *slot.measured
                      : metrics::measured_row(jobs_[index].label, nullptr,
                                              "not measured"));
  }
}

bool BatchOutputs::write_report(std::string* err) {
  if (!broken_.empty()) {
    *err = "cannot write " + settings_.report.string() + ": " + broken_;
    return false;
  }
  const std::string head = report_page_head(settings_.report_settings,
                                            jobs_.size(), report_->failed);
  const std::string middle = report_page_middle();
  const std::string end = report_page_end();
  return write_output_parts(
      settings_.report, {head, &report_->rows, middle, &report_->sections, end},
      err);
}

int BatchOutputs::finish_measures(std::ostream& report) {
  if (!broken_.empty()) {
    report << "metrics: not written: " << broken_ << '\n';
    return 1;
  }
  return measures_.finish(report);
}

}  // namespace smproc::tools
