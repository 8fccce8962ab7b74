#include "metrics/batch_metrics.h"

#include "common/output_file.h"
#include "metrics/flatfile.h"
#include "metrics/metrics_files.h"
#include "run/processing_run.h"

namespace smproc::metrics {

BatchMeasureSettings batch_measure_settings(
    const std::optional<RunAnswers>& answers, bool raw) {
  BatchMeasureSettings s;
  s.answers = answers;
  if (s.answers && !raw) s.measure.plan = processing_plan(*s.answers);
  s.measure.periods.assign(standard_periods().begin(),
                           standard_periods().end());
  return s;
}

bool measure_folder(const MeasuredFolder& folder,
                    const BatchMeasureSettings& settings, FolderMeasures* out,
                    std::string* err) {
  out->label = folder.label;
  out->record_folder = folder.record_folder;
  RecordSamples samples;
  if (!read_record_samples(folder.record_folder, &samples, err)) return false;
  out->header = samples.header;
  out->description = samples.description;
  out->measures = measure_record(samples, settings.measure);
  if (settings.measure.plan) out->corners = settings.measure.plan->corners;
  const RecordMeasures& m = out->measures;
  const MeasuredFrom from = {samples_from_name(m.samples_from),
                             processing_name(m)};
  return tools::write_output_files(
      {{folder.run_folder / "metrics.csv",
        format_metrics_csv(m.metrics.rows, from)},
       {folder.run_folder / "spectra.csv",
        format_spectra_csv(m.metrics.spectra)},
       {folder.run_folder / "husid.csv", format_husid_csv(m.husid, m.dt)}},
      err);
}

int finish_measures(const std::vector<MeasureResult>& results,
                    const std::filesystem::path& flatfile,
                    std::ostream& report) {
  int failures = 0;
  std::vector<const FolderMeasures*> rows;
  std::size_t full_rate = 0;
  bool processed = false;
  std::string failed;
  for (const MeasureResult& r : results) {
    if (r.measures) {
      rows.push_back(&*r.measures);
      if (r.measures->measures.samples_from == SamplesFrom::kFullRate) {
        ++full_rate;
      }
      processed = processed || r.measures->measures.processed;
      continue;
    }
    failed += "  " + r.label + ": " + r.error + '\n';
    ++failures;
  }
  report << "metrics: " << rows.size()
         << (rows.size() == 1 ? " folder" : " folders") << " measured ("
         << full_rate << " from full_rate.f64, " << rows.size() - full_rate
         << " from record files; " << (processed ? "processed" : "raw") << ")";
  if (!flatfile.empty()) {
    std::string err;
    if (write_text_file(flatfile, format_flatfile(rows), &err)) {
      report << ", flatfile " << flatfile.string();
    } else {
      failed += "  flatfile: " + err + '\n';
      ++failures;
    }
  }
  report << '\n';
  if (!failed.empty()) report << "metrics failed:\n" << failed;
  return failures;
}

}  // namespace smproc::metrics
