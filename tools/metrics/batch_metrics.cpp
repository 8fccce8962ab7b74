/*
 * Measures run folders one at a time and gathers the results for a batch. batch_measure_settings
 * fixes the processing plan and the standard periods once. measure_folder reads a record folder's
 * samples, measures them and builds its three CSV outputs. measured_row condenses that result, or
 * an error, into one row. MeasuresSummary adds the rows up, and finish writes the flatfile and the
 * report.
 */
#include "metrics/batch_metrics.h"

#include "metrics/flatfile.h"
#include "metrics/metrics_files.h"
#include "run/processing_run.h"

namespace smproc::metrics {

BatchMeasureSettings batch_measure_settings(
    const std::optional<RunAnswers>& answers, bool raw) {
  BatchMeasureSettings s;
  s.answers = answers;
  // With raw set or no answers, the plan stays empty and the record is measured as read.
  if (s.answers && !raw) s.measure.plan = processing_plan(*s.answers);
  s.measure.periods.assign(standard_periods().begin(),
                           standard_periods().end());
  return s;
}

bool measure_folder(const MeasuredFolder& folder,
                    const BatchMeasureSettings& settings, FolderMeasures* out,
                    std::vector<tools::OutputFile>* files, std::string* err) {
  out->label = folder.label;
  out->record_folder = folder.record_folder;
  RecordSamples samples;
  if (!read_record_samples(folder.record_folder, &samples, err)) return false;
  out->header = samples.header;
  out->description = samples.description;
  out->measures = measure_record(samples, settings.measure);
  // Without a plan, out->corners is not touched here.
  if (settings.measure.plan) out->corners = settings.measure.plan->corners;
  const RecordMeasures& m = out->measures;
  // The three files are placed in the run folder, not the record folder, and are only built here,
  // not written.
  const MeasuredFrom from = {samples_from_name(m.samples_from),
                             processing_name(m)};
  *files = {{folder.run_folder / "metrics.csv",
             format_metrics_csv(m.metrics.rows, from)},
            {folder.run_folder / "spectra.csv",
             format_spectra_csv(m.metrics.spectra)},
            {folder.run_folder / "husid.csv", format_husid_csv(m.husid, m.dt)}};
  return true;
}

MeasuredRow measured_row(const std::string& label,
                         const FolderMeasures* measures,
                         const std::string& error) {
  MeasuredRow row;
  row.label = label;
  if (!measures) {
    row.error = error;
    return row;
  }
  row.measured = true;
  row.flatfile_row = format_flatfile_row(*measures);
  row.from_full_rate =
      measures->measures.samples_from == SamplesFrom::kFullRate;
  row.processed = measures->measures.processed;
  return row;
}

MeasuresSummary::MeasuresSummary(const std::filesystem::path& flatfile)
    : flatfile_(flatfile) {
  // An empty flatfile path keeps rows_ empty, so add and finish skip the flatfile.
  if (!flatfile_.empty()) rows_.emplace(flatfile_.parent_path());
}

void MeasuresSummary::add(const MeasuredRow& row) {
  if (!row.measured) {
    failed_ += "  " + row.label + ": " + row.error + '\n';
    ++failures_;
    return;
  }
  ++measured_;
  if (row.from_full_rate) ++full_rate_;
  processed_ = processed_ || row.processed;
  if (rows_) rows_->append(row.flatfile_row);
}

int MeasuresSummary::finish(std::ostream& report) {
  report << "metrics: " << measured_
         << (measured_ == 1 ? " folder" : " folders") << " measured ("
         << full_rate_ << " from full_rate.f64, " << measured_ - full_rate_
         << " from record files; " << (processed_ ? "processed" : "raw") << ")";
  if (rows_) {
    std::string err;
    const std::string heading = format_flatfile_heading();
    // The heading and all collected rows are written in one call; a failed write counts as one
    // more failure.
    if (tools::write_output_parts(flatfile_, {heading, &*rows_}, &err)) {
      report << ", flatfile " << flatfile_.string();
    } else {
      failed_ += "  flatfile: " + err + '\n';
      ++failures_;
    }
  }
  report << '\n';
  if (!failed_.empty()) report << "metrics failed:\n" << failed_;
  // The count is the failed folders plus one when the flatfile could not be written, so 0 means
  // everything succeeded.
  return failures_;
}

}  // namespace smproc::metrics
