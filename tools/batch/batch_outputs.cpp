// The measures, flatfile and report of a batch, made on the runs' threads
// and written in the folders' order.
#include "batch/batch_outputs.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <utility>

namespace smproc::tools {

// Makes one slot per job; the measures and the flatfile summary exist only with metrics, and the
// page only when a report was asked for.
BatchOutputs::BatchOutputs(const std::vector<BatchJob>& jobs,
                           const BatchOutputRequest& request)
    : jobs_(jobs), corners_(request.corners), slots_(jobs.size()) {
  if (request.metrics) {
    measures_.emplace(request.answers_text, request.raw);
    summary_.emplace(request.flatfile);
  }
  if (request.report) report_.emplace(*request.report);
}

void BatchOutputs::attach(BatchSettings* settings) {
  if (!wanted()) return;
  settings->on_run = [this](std::size_t index, const FinishedRun& run) {
    prepare(index, run);
  };
  settings->on_outcome = [this](std::size_t index, const RunOutcome& o) {
    take(index, o);
  };
  // A jobs value below 1 counts as one worker. For example, 8 workers give a window of 32, so
  // while job 8 is still unfinished, jobs up to 39 may start.
  const int workers = std::clamp(settings->jobs, 1, kMostBatchThreads);
  settings->window = kWindowPerWorker * static_cast<std::size_t>(workers);
  if (measures_) writes_.emplace(workers, static_cast<std::size_t>(workers));
}

void BatchOutputs::prepare(std::size_t index, const FinishedRun& run) {
  // Failed runs leave their slot empty here; add_next renders their part.
  if (judge_run(run).status != RunStatus::kSucceeded) return;
  const BatchJob& job = jobs_[index];
  Slot& slot = slots_[index];
  std::optional<metrics::FolderMeasures> measures;
  if (measures_) {
    metrics::FolderMeasures m;
    std::vector<OutputFile> files;
    std::string error;
    if (measures_->measure(job, run, &m, &files, &error)) {
      // The corners' flags are copied only when corners were given and this job has an entry.
      if (corners_ && index < corners_->size()) m.qa = (*corners_)[index].qa;
      measures = std::move(m);
      writes_->add(index, std::move(files));
      slot.writing = true;
    }
    // A row is made even when measuring failed: it then carries the error and no measures.
    slot.measured = metrics::measured_row(
        job.label, measures ? &*measures : nullptr, error);
  }
  if (report_) {
    // Without measures, the page measures the folder itself.
    slot.part = report_->render(index, job, measures ? &*measures : nullptr);
  }
}

void BatchOutputs::take(std::size_t index, const RunOutcome& outcome) {
  // Once broken, later outcomes are dropped, and neither the page nor the flatfile is written.
  if (!broken_.empty()) return;
  try {
    // Adds in order. For example, if outcomes come for 2 and then 0, taking 2 adds nothing (next_
    // is 0), taking 0 adds job 0, and taking 1 then adds 1 and 2.
    slots_[index].taken = true;
    slots_[index].outcome = outcome;
    while (next_ < slots_.size() && slots_[next_].taken) add_next();
  } catch (const std::exception& e) {
    // Out of memory: the page and the flatfile are not written.
    broken_ = e.what();
  }
}

void BatchOutputs::add_next() {
  const std::size_t index = next_++;
  // Exchanging with an empty slot frees the part and the row once they are added.
  Slot slot = std::exchange(slots_[index], Slot{});
  if (slot.writing) {
    // This blocks until the job's measures files are written. On an error the row becomes not
    // measured, and the part is dropped, so it is rendered as for a job without measures.
    if (std::string error = writes_->wait(index); !error.empty()) {
      slot.measured = metrics::measured_row(jobs_[index].label, nullptr, error);
      slot.part.reset();
    }
  }
  const bool succeeded = slot.outcome.status == RunStatus::kSucceeded;
  if (report_) {
    // A failed run's part shows no measures and no plots, and costs
    // little; a run whose part could not be made on its thread gets it
    // here.
    report_->add(!succeeded
                     ? report_->render_failed(index, jobs_[index], slot.outcome)
                 : slot.part ? *slot.part
                             : report_->render(index, jobs_[index], nullptr));
  }
  // Only succeeded runs get a flatfile row; one left without a row gets a "not measured" row.
  if (summary_ && succeeded) {
    summary_->add(slot.measured
                      ? *slot.measured
                      : metrics::measured_row(jobs_[index].label, nullptr,
                                              "not measured"));
  }
}

// Call this only when a report was asked for, since report_ is used without a check.
bool BatchOutputs::write_report() const {
  if (!broken_.empty()) {
    std::cerr << "smbatch: the report is not written: " << broken_ << '\n';
    return false;
  }
  return report_->write();
}

// Call this only with metrics, since summary_ is used without a check.
int BatchOutputs::finish_measures(std::ostream& out) {
  if (!broken_.empty()) {
    out << "metrics: not written: " << broken_ << '\n';
    return 1;
  }
  return summary_->finish(out);
}

}  // namespace smproc::tools
