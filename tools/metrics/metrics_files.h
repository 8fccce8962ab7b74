// The files smmetrics writes, all comma-separated with a heading line and
// LF line ends; numbers with up to 7 significant digits, a value that does
// not apply left empty.
//
// metrics.csv: one row per component (NS, EW, UD) and per combination of the
// horizontals (GM: geometric mean, RotD50, RotD100); units in the heading,
// times in seconds from the record's first sample:
//
//   component,PGA(g),PGA time(s from record start),PGV(cm/s),
//   PGV time(s from record start),PGD(cm),PGD time(s from record start),
//   Arias(m/s),D5-75(s),D5-95(s),CAV(m/s),edge_peak,samples_from,processing
//
// edge_peak names the peaks of the row that lie on the first or last sample
// ("PGA", "PGV PGD", ...; empty when none); samples_from says what was
// measured ("full_rate.f64", "record files", "waveform files"), processing
// how ("processed" by the run's plan, "raw", or "as given" for waveform
// files).
//
// spectra.csv: one row per damping, component (NS, EW, UD, GM, RotD50,
// RotD100) and period, in that nesting:
//
//   period(s),damping,component,PSA(g),SD(cm),PSV(cm/s)
//   0.01,0.05,NS,0.03322,0.00008247,0.05181
//
// husid.csv: the Husid curve (the running integral of a², as a fraction of
// its total) of each component at every sample:
//
//   time(s from record start),NS,EW,UD
//
// fas_smoothed.csv: the Konno-Ohmachi smoothed Fourier amplitudes, in the
// unit of the amp3.csv they came from:
//
//   frequency(Hz),NS,EW,UD
#ifndef SMPROC_TOOLS_METRICS_METRICS_FILES_H_
#define SMPROC_TOOLS_METRICS_METRICS_FILES_H_

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "metrics/record_metrics.h"

namespace smproc::metrics {

// The heading line of spectra.csv, without its line end.
inline constexpr std::string_view kSpectraHeading =
    "period(s),damping,component,PSA(g),SD(cm),PSV(cm/s)";

// What the measures were taken from, for the last two cells of each row of
// metrics.csv.
struct MeasuredFrom {
  std::string_view samples_from;
  std::string_view processing;
};

std::string format_metrics_csv(const std::vector<MetricsRow>& rows,
                               const MeasuredFrom& from);
std::string format_husid_csv(const std::array<std::vector<double>, 3>& husid,
                             double dt);
std::string format_spectra_csv(const std::vector<SpectrumRow>& rows);
std::string format_smoothed_csv(std::span<const double> centres,
                                const std::vector<std::vector<double>>& fas);

// A readable summary of the measures for standard output.
std::string format_summary(const RecordMetrics& metrics);

// Reads spectra.csv back (values in m/s², m, m/s; an empty cell, a measure
// not taken, as NaN). Returns false with *err "name:line: ..." for a file of
// another layout.
bool parse_spectra_csv(std::string_view name, std::string_view text,
                       std::vector<SpectrumRow>* out, std::string* err);

// Writes `text` to `path` whole or not at all (tools::write_output_file).
// Returns false with *err set.
bool write_text_file(const std::filesystem::path& path, std::string_view text,
                     std::string* err);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_METRICS_FILES_H_
