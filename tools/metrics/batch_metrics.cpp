#include "metrics/batch_metrics.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "common/clean_text.h"
#include "common/number_format.h"
#include "common/output_file.h"
#include "metrics/metrics_files.h"
#include "metrics/units.h"
#include "metrics/waveform_file.h"
#include "run/processing_run.h"

namespace smproc::metrics {
namespace {

// A CSV cell, as clean text: quoted when it holds a comma or a quote.
std::string cell(std::string_view text) {
  const std::string s = tools::clean_text(text);
  if (s.find_first_of(",\"") == std::string_view::npos) return s;
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string number(double v) {
  if (std::isnan(v)) return "";
  return tools::general_number(v, 7);
}

// "T0.010S" for 0.01 s.
std::string period_column(double period) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "T%.3fS", period);
  return buf;
}

const MetricsRow* row_named(const RecordMetrics& m, std::string_view name) {
  for (const MetricsRow& r : m.rows) {
    if (r.component == name) return &r;
  }
  return nullptr;
}

}  // namespace

bool measure_folder(const MeasuredFolder& folder, std::string_view answers,
                    FolderMeasures* out, std::string* err) {
  out->label = folder.label;
  RecordFolder record;
  if (!read_record_folder(folder.record_folder, &record, err)) return false;
  out->header = record.header;
  MetricsRequest request;
  record.samples.scale(find_unit("gal")->to_si);
  request.acceleration = std::move(record.samples);

  const std::optional<RunAnswers> plan = read_answer_script(answers);
  if (plan && (plan->operation == 1 || plan->operation == 2)) {
    ThreeComponents series;
    if (!read_waveform_file(folder.run_folder / plan->output_name, &series,
                            err)) {
      return false;
    }
    if (plan->operation == 1) {
      series.scale(find_unit("cm/s")->to_si);
      request.velocity = std::move(series);
    } else {
      series.scale(find_unit("cm")->to_si);
      request.displacement = std::move(series);
    }
  }
  out->metrics = compute_record_metrics(request);
  return tools::write_output_files({{folder.run_folder / "metrics.csv",
                                     format_metrics_csv(out->metrics.rows)},
                                    {folder.run_folder / "spectra.csv",
                                     format_spectra_csv(out->metrics.spectra)}},
                                   err);
}

std::string format_flatfile(const std::vector<FolderMeasures>& rows) {
  std::string text =
      "Record Folder,Station Name,Earthquake Date,Earthquake Time,Earthquake "
      "Magnitude,Damping,PGA (g),PGV (cm/sec),PGD (cm)";
  for (double t : standard_periods()) {
    text += ',';
    text += period_column(t);
  }
  text += '\n';
  for (const FolderMeasures& f : rows) {
    const MetricsRow* rotd = row_named(f.metrics, "RotD50");
    std::vector<std::string> cells = {
        cell(f.label),
        cell(f.header.station),
        cell(f.header.origin_date()),
        cell(f.header.origin_time()),
        cell(f.header.magnitude_value()),
        number(kDefaultDamping),
        number(rotd ? rotd->pga / kStandardGravity : kNotMeasured),
        number(rotd ? rotd->pgv * kCentimetre : kNotMeasured),
        number(rotd ? rotd->pgd * kCentimetre : kNotMeasured)};
    for (double t : standard_periods()) {
      double psa = kNotMeasured;
      for (const SpectrumRow& s : f.metrics.spectra) {
        if (s.component == "RotD50" && s.ordinate.period == t &&
            s.ordinate.damping == kDefaultDamping) {
          psa = s.ordinate.psa / kStandardGravity;
        }
      }
      cells.push_back(number(psa));
    }
    for (std::size_t k = 0; k < cells.size(); ++k) {
      if (k > 0) text += ',';
      text += cells[k];
    }
    text += '\n';
  }
  return text;
}

int measure_folders(const std::vector<MeasuredFolder>& folders,
                    std::string_view answers,
                    const std::filesystem::path& flatfile,
                    std::ostream& report) {
  int failures = 0;
  std::vector<FolderMeasures> rows;
  std::string failed;
  for (const MeasuredFolder& folder : folders) {
    FolderMeasures m;
    std::string err;
    if (measure_folder(folder, answers, &m, &err)) {
      rows.push_back(std::move(m));
    } else {
      failed += "  ";
      failed += folder.label;
      failed += ": ";
      failed += err;
      failed += '\n';
      ++failures;
    }
  }
  report << "metrics: " << rows.size()
         << (rows.size() == 1 ? " folder" : " folders") << " measured";
  if (!flatfile.empty()) {
    std::string err;
    if (write_text_file(flatfile, format_flatfile(rows), &err)) {
      report << ", flatfile " << flatfile.string();
    } else {
      failed += "  flatfile: ";
      failed += err;
      failed += '\n';
      ++failures;
    }
  }
  report << '\n';
  if (!failed.empty()) report << "metrics failed:\n" << failed;
  return failures;
}

}  // namespace smproc::metrics
