// Every measure smmetrics reports for one record, computed from its
// acceleration and, where given, velocity and displacement time series.
// Values are in SI units (m/s², m/s, m, s); the file writers convert them to
// the units of the output files.
#ifndef SMPROC_TOOLS_METRICS_RECORD_METRICS_H_
#define SMPROC_TOOLS_METRICS_RECORD_METRICS_H_

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "metrics/duration.h"
#include "metrics/response_spectrum.h"
#include "metrics/rotation.h"
#include "metrics/three_components.h"

namespace smproc::metrics {

// One row of metrics.csv. A measure that does not apply, or whose input was
// not given, is NaN.
struct MetricsRow {
  std::string component;  // NS, EW, UD, GM (geometric mean), RotD50, RotD100
  double pga = NAN, pga_time = NAN;  // m/s², s
  double pgv = NAN, pgv_time = NAN;  // m/s, s
  double pgd = NAN, pgd_time = NAN;  // m, s
  double arias = NAN;                // m/s
  double d5_75 = NAN, d5_95 = NAN;   // s
  double cav = NAN;                  // m/s
};

// One row of spectra.csv; the ordinate in m/s², m, m/s.
struct SpectrumRow {
  std::string component;  // NS, EW, UD, RotD50, RotD100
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
};

struct RecordMetrics {
  std::vector<MetricsRow> rows;      // NS, EW, UD, GM, RotD50, RotD100
  std::vector<SpectrumRow> spectra;  // by damping, component, period
};

RecordMetrics compute_record_metrics(const MetricsRequest& request);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_RECORD_METRICS_H_
