// Every measure smmetrics reports for one record, computed from its
// acceleration and, where given, velocity and displacement time series.
// Values are in SI units (m/s², m/s, m, s); the file writers convert them to
// the units of the output files.
#ifndef SMPROC_TOOLS_METRICS_RECORD_METRICS_H_
#define SMPROC_TOOLS_METRICS_RECORD_METRICS_H_

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "metrics/duration.h"
#include "metrics/response_spectrum.h"
#include "metrics/rotation.h"
#include "metrics/three_components.h"

namespace smproc::metrics {

// What a measure that does not apply, or whose input was not given, holds.
inline constexpr double kNotMeasured = std::numeric_limits<double>::quiet_NaN();

// One row of metrics.csv; kNotMeasured where a measure is missing.
struct MetricsRow {
  std::string component;  // NS, EW, UD, GM (geometric mean), RotD50, RotD100
  double pga = kNotMeasured, pga_time = kNotMeasured;  // m/s², s
  double pgv = kNotMeasured, pgv_time = kNotMeasured;  // m/s, s
  double pgd = kNotMeasured, pgd_time = kNotMeasured;  // m, s
  double arias = kNotMeasured;                         // m/s
  double d5_75 = kNotMeasured, d5_95 = kNotMeasured;   // s
  double cav = kNotMeasured;                           // m/s
  // Set when that peak of the component lies on its first or last sample:
  // the motion may go on beyond the record, and the peak is then a bound.
  bool pga_at_edge = false, pgv_at_edge = false, pgd_at_edge = false;
};

// One row of spectra.csv; the ordinate in m/s², m, m/s.
struct SpectrumRow {
  std::string component;  // NS, EW, UD, GM, RotD50, RotD100
  SpectralOrdinate ordinate;
};

struct MetricsRequest {
  // Time series in SI units; acceleration is needed for everything but
  // PGV and PGD.
  std::optional<ThreeComponents> acceleration;
  std::optional<ThreeComponents> velocity;
  std::optional<ThreeComponents> displacement;
  std::vector<double> periods;   // s; empty: standard_periods()
  std::vector<double> dampings;  // ratios; empty: kDefaultDamping
  int angles = kRotationAngles;
  CrossingRule crossing = CrossingRule::kInterpolated;
  // The oscillators' peaks are looked for at this many points per sampling
  // interval: 1 at the samples only; m > 1 also at the m - 1 points
  // between two samples, where the exact solution for the acceleration
  // linear between samples is evaluated (the same solution stepped at
  // dt/m over the straight line drawn between the samples).
  int oscillator_substeps = 1;
};

// The most oscillator sub-steps per sampling interval.
inline constexpr int kMostOscillatorSubsteps = 64;

struct RecordMetrics {
  std::vector<MetricsRow> rows;  // NS, EW, UD, GM, RotD50, RotD100
  // By damping, component (NS, EW, UD, GM: the geometric mean of the NS
  // and EW ordinates, RotD50, RotD100) and period.
  std::vector<SpectrumRow> spectra;
};

// The measures `request` asks for. When `husid` is given it receives the
// Husid curve of each acceleration component (NS, EW, UD), the curves the
// durations are taken from (left as they were without an acceleration).
RecordMetrics compute_record_metrics(
    const MetricsRequest& request,
    std::array<std::vector<double>, 3>* husid = nullptr);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_RECORD_METRICS_H_
