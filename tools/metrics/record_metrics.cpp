#include "metrics/record_metrics.h"

#include <cmath>

#include "metrics/arias.h"
#include "metrics/cav.h"
#include "metrics/peaks.h"

namespace smproc::metrics {
namespace {

// Sets the peak of series `c` of `in` into *value and *time; for the
// horizontals' combinations, the geometric mean and RotD peaks.
void add_peaks(const ThreeComponents& in, std::vector<MetricsRow>* rows,
               int angles, double MetricsRow::*value,
               double MetricsRow::*time) {
  for (std::size_t c = 0; c < 3; ++c) {
    const Peak p = find_peak(in.values[c], in.dt);
    (*rows)[c].*value = p.value;
    (*rows)[c].*time = p.time;
  }
  (*rows)[3].*value = geometric_mean((*rows)[0].*value, (*rows)[1].*value);
  const RotDPeaks r = rotd_peaks(in.values[0], in.values[1], angles);
  (*rows)[4].*value = r.rotd50;
  (*rows)[5].*value = r.rotd100;
}

}  // namespace

RecordMetrics compute_record_metrics(const MetricsRequest& request) {
  RecordMetrics out;
  for (std::string_view name : kComponentNames) {
    out.rows.push_back(MetricsRow{.component = std::string(name)});
  }
  for (const char* name : {"GM", "RotD50", "RotD100"}) {
    out.rows.push_back(MetricsRow{.component = name});
  }
  if (request.velocity) {
    add_peaks(*request.velocity, &out.rows, request.angles, &MetricsRow::pgv,
              &MetricsRow::pgv_time);
  }
  if (request.displacement) {
    add_peaks(*request.displacement, &out.rows, request.angles,
              &MetricsRow::pgd, &MetricsRow::pgd_time);
  }
  if (!request.acceleration) return out;

  const ThreeComponents& acc = *request.acceleration;
  add_peaks(acc, &out.rows, request.angles, &MetricsRow::pga,
            &MetricsRow::pga_time);
  for (std::size_t c = 0; c < 3; ++c) {
    MetricsRow& row = out.rows[c];
    row.arias = arias_intensity(acc.values[c], acc.dt);
    const std::vector<double> husid = husid_curve(acc.values[c], acc.dt);
    const SignificantDurations d =
        significant_durations(husid, acc.dt, request.crossing);
    row.d5_75 = d.d5_75;
    row.d5_95 = d.d5_95;
    row.cav = cumulative_absolute_velocity(acc.values[c], acc.dt);
  }

  std::vector<double> periods = request.periods;
  if (periods.empty()) {
    periods.assign(standard_periods().begin(), standard_periods().end());
  }
  std::vector<double> dampings = request.dampings;
  if (dampings.empty()) dampings.push_back(kDefaultDamping);
  for (double damping : dampings) {
    for (std::size_t c = 0; c < 3; ++c) {
      for (const SpectralOrdinate& o :
           response_spectrum(acc.values[c], acc.dt, periods, damping)) {
        out.spectra.push_back({std::string(kComponentNames[c]), o});
      }
    }
    const RotDSpectra r = rotd_response_spectra(
        acc.values[0], acc.values[1], acc.dt, periods, damping, request.angles);
    for (const SpectralOrdinate& o : r.rotd50) {
      out.spectra.push_back({"RotD50", o});
    }
    for (const SpectralOrdinate& o : r.rotd100) {
      out.spectra.push_back({"RotD100", o});
    }
  }
  return out;
}

}  // namespace smproc::metrics
