// The files smmetrics writes, all comma-separated with a heading line and
// LF line ends; numbers with up to 7 significant digits, a value that does
// not apply left empty.
//
// metrics.csv: one row per component (NS, EW, UD) and per combination of the
// horizontals (GM: geometric mean, RotD50, RotD100); units in the heading:
//
//   component,PGA(g),PGA time(s),PGV(cm/s),PGV time(s),PGD(cm),PGD time(s),
//   Arias(m/s),D5-75(s),D5-95(s),CAV(m/s)
//
// spectra.csv: one row per damping, component (NS, EW, UD, RotD50, RotD100)
// and period, in that nesting:
//
//   period(s),damping,component,PSA(g),SD(cm),PSV(cm/s)
//   0.01,0.05,NS,0.03322,0.00008247,0.05181
//
// fas_smoothed.csv: the Konno-Ohmachi smoothed Fourier amplitudes, in the
// unit of the amp3.csv they came from:
//
//   frequency(Hz),NS,EW,UD
#ifndef SMPROC_TOOLS_METRICS_METRICS_FILES_H_
#define SMPROC_TOOLS_METRICS_METRICS_FILES_H_

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "metrics/record_metrics.h"

namespace smproc::metrics {

// The heading line of spectra.csv, without its line end.
inline constexpr std::string_view kSpectraHeading =
    "period(s),damping,component,PSA(g),SD(cm),PSV(cm/s)";

std::string format_metrics_csv(const std::vector<MetricsRow>& rows);
std::string format_spectra_csv(const std::vector<SpectrumRow>& rows);
std::string format_smoothed_csv(std::span<const double> centres,
                                const std::vector<std::vector<double>>& fas);

// A readable summary of the measures for standard output.
std::string format_summary(const RecordMetrics& metrics);

// Reads spectra.csv back (values in m/s², m, m/s). Returns false with *err
// "name:line: ..." for a file of another layout.
bool parse_spectra_csv(std::string_view name, std::string_view text,
                       std::vector<SpectrumRow>* out, std::string* err);

// Writes `text` to `path` whole or not at all (tools::write_output_file).
// Returns false with *err set.
bool write_text_file(const std::filesystem::path& path, std::string_view text,
                     std::string* err);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_METRICS_FILES_H_
