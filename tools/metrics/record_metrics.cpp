/*
 * Builds one record's metrics: six rows (NS, EW, UD, then GM, RotD50, RotD100) and a flat list of
 * spectral ordinates. add_peaks fills each given velocity, displacement and acceleration series
 * through pointers to members, so one routine serves PGV, PGD and PGA. Without acceleration the
 * function returns after the peaks. With acceleration it adds Arias intensity, Husid durations and
 * CAV per component, then, for each damping, spectra ordered NS, EW, UD, GM, RotD50, RotD100 by
 * period.
 */
#include "metrics/record_metrics.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "metrics/arias.h"
#include "metrics/cav.h"
#include "metrics/peaks.h"

namespace smproc::metrics {
namespace {

// Sets the peak of series `c` of `in` into *value and *time; for the
// horizontals' combinations, the geometric mean and RotD peaks.
struct PeakFields {
  // Pointers to members choose the row fields add_peaks writes; value also receives the GM and
  // RotD results, while time and at_edge are set for the three components only.
  double MetricsRow::*value;
  double MetricsRow::*time;
  bool MetricsRow::*at_edge;
};

void add_peaks(const ThreeComponents& in, std::vector<MetricsRow>* rows,
               int angles, const PeakFields& f) {
  // Rows 0 to 2 are the recorded components; at_edge is false for an empty series and true for a
  // one-sample series.
  for (std::size_t c = 0; c < 3; ++c) {
    const std::vector<double>& x = in.values[c];
    const Peak p = find_peak(x, in.dt);
    (*rows)[c].*f.value = p.value;
    (*rows)[c].*f.time = p.time;
    (*rows)[c].*f.at_edge =
        !x.empty() && (p.index == 0 || p.index + 1 == x.size());
  }
  const auto value = f.value;
  (*rows)[3].*value = geometric_mean((*rows)[0].*value, (*rows)[1].*value);
  // Only the first two series are rotated, so rows 4 and 5 depend on NS and EW alone and get no
  // peak time.
  const RotDPeaks r = rotd_peaks(in.values[0], in.values[1], angles);
  (*rows)[4].*value = r.rotd50;
  (*rows)[5].*value = r.rotd100;
}

// The acceleration drawn as straight lines between the samples, taken at
// `m` points per interval: the input whose oscillator solution at dt/m
// steps is the exact solution between the samples.
std::vector<double> between_samples(std::span<const double> acc, int m) {
  // Returns the samples unchanged for m up to 1 or fewer than two samples, where there is no
  // interval to fill.
  if (m <= 1 || acc.size() < 2) return {acc.begin(), acc.end()};
  const auto steps = static_cast<std::size_t>(m);
  std::vector<double> out;
  // Each of the n - 1 intervals gives m points from its left sample, plus the last sample: 3
  // samples with m = 4 give 2·4 + 1 = 9 points.
  out.reserve((acc.size() - 1) * steps + 1);
  for (std::size_t i = 0; i + 1 < acc.size(); ++i) {
    for (std::size_t k = 0; k < steps; ++k) {
      // w runs 0, 1/m, ..., (m-1)/m; each right sample is emitted as the next interval's start.
      const double w = static_cast<double>(k) / m;
      out.push_back(acc[i] + (acc[i + 1] - acc[i]) * w);
    }
  }
  out.push_back(acc.back());
  return out;
}

// The geometric mean of the NS and EW ordinates of one period.
SpectralOrdinate geometric_mean_ordinate(const SpectralOrdinate& a,
                                         const SpectralOrdinate& b) {
  // Takes a's period and damping, so a and b must share them; PSV and PSA follow from the combined
  // SD.
  return ordinate_from_sd(a.period, a.damping, geometric_mean(a.sd, b.sd));
}

}  // namespace

RecordMetrics compute_record_metrics(
    const MetricsRequest& request, std::array<std::vector<double>, 3>* husid) {
  RecordMetrics out;
  for (std::string_view name : kComponentNames) {
    out.rows.push_back(MetricsRow{.component = std::string(name)});
  }
  for (const char* name : {"GM", "RotD50", "RotD100"}) {
    out.rows.push_back(MetricsRow{.component = name});
  }
  if (request.velocity) {
    add_peaks(
        *request.velocity, &out.rows, request.angles,
        {&MetricsRow::pgv, &MetricsRow::pgv_time, &MetricsRow::pgv_at_edge});
  }
  if (request.displacement) {
    add_peaks(
        *request.displacement, &out.rows, request.angles,
        {&MetricsRow::pgd, &MetricsRow::pgd_time, &MetricsRow::pgd_at_edge});
  }
  // Without acceleration, pga, arias, durations, cav and spectra stay unmeasured and husid is left
  // untouched.
  if (!request.acceleration) return out;

  const ThreeComponents& acc = *request.acceleration;
  add_peaks(
      acc, &out.rows, request.angles,
      {&MetricsRow::pga, &MetricsRow::pga_time, &MetricsRow::pga_at_edge});
  for (std::size_t c = 0; c < 3; ++c) {
    MetricsRow& row = out.rows[c];
    row.arias = arias_intensity(acc.values[c], acc.dt);
    std::vector<double> curve = husid_curve(acc.values[c], acc.dt);
    const SignificantDurations d =
        significant_durations(curve, acc.dt, request.crossing);
    // The curve is moved out only after significant_durations has read it.
    if (husid) (*husid)[c] = std::move(curve);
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
  // Limits the substeps to 1 through kMostOscillatorSubsteps.
  const int m =
      std::clamp(request.oscillator_substeps, 1, kMostOscillatorSubsteps);
  // The oscillators' input: the samples themselves, or with m > 1 the
  // points between them.
  std::array<std::vector<double>, 3> between;
  // These spans point into acc.values or into between, which must outlive them.
  std::array<std::span<const double>, 3> input;
  for (std::size_t c = 0; c < 3; ++c) {
    input[c] = acc.values[c];
    if (m > 1) {
      between[c] = between_samples(acc.values[c], m);
      input[c] = between[c];
    }
  }
  // For example, dt = 0.01 s with m = 4 steps the oscillators at 0.0025 s.
  const double step = acc.dt / m;
  for (double damping : dampings) {
    // The horizontals' own spectra come with their RotD spectra, from the
    // same responses.
    const RotDSpectra r = rotd_response_spectra(
        input[0], input[1], step, periods, damping, request.angles);
    const std::array<std::vector<SpectralOrdinate>, 3> per_component = {
        r.components[0], r.components[1],
        response_spectrum(input[2], step, periods, damping)};
    for (std::size_t c = 0; c < 3; ++c) {
      for (const SpectralOrdinate& o : per_component[c]) {
        out.spectra.push_back({std::string(kComponentNames[c]), o});
      }
    }
    // Indexing by k relies on both horizontal spectra holding one ordinate per period, in period
    // order.
    for (std::size_t k = 0; k < periods.size(); ++k) {
      out.spectra.push_back(
          {"GM",
           geometric_mean_ordinate(per_component[0][k], per_component[1][k])});
    }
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
