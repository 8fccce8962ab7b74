/*
 * Finds the onset in three steps: a search start bounded by travel time, the strongest sample
 * after it as the end, and the two-part AIC minimised over prefix sums, so each split costs
 * constant time per component.
 */
#include "quality/onset_pick.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace smproc::quality {
namespace {

// Running sums of x and x² over the components, from sample `first`:
// sum[i] covers samples first .. first + i - 1.
struct RunningSums {
  std::array<std::vector<double>, 3> x, x2;

  RunningSums(const metrics::ThreeComponents& r, std::size_t first,
              std::size_t end) {
    for (std::size_t c = 0; c < 3; ++c) {
      // Index 0 stays zero, so the sum over local samples [a, b) is x[b] - x[a].
      x[c].assign(end - first + 1, 0.0);
      x2[c].assign(end - first + 1, 0.0);
      for (std::size_t i = first; i < end; ++i) {
        const double v = r.values[c][i];
        x[c][i - first + 1] = x[c][i - first] + v;
        x2[c][i - first + 1] = x2[c][i - first] + v * v;
      }
    }
  }

  // The variance summed over components of the local samples [a, b).
  double variance(std::size_t a, std::size_t b) const {
    // Uses the mean of squares less the squared mean; a < b is required, which the caller's
    // min_part of at least one sample keeps.
    const double m = static_cast<double>(b - a);
    double s = 0;
    for (std::size_t c = 0; c < 3; ++c) {
      const double mean = (x[c][b] - x[c][a]) / m;
      s += (x2[c][b] - x2[c][a]) / m - mean * mean;
    }
    // A stretch of constant values (or rounding below zero) has no variance;
    // the smallest positive double keeps the logarithm finite.
    return std::max(s, std::numeric_limits<double>::min());
  }
};

std::size_t strongest_sample(const metrics::ThreeComponents& r,
                             std::size_t first) {
  std::size_t best = first;
  double best_e = -1;
  for (std::size_t i = first; i < r.values[0].size(); ++i) {
    double e = 0;
    for (const auto& v : r.values) e += v[i] * v[i];
    // Strict > keeps the earliest of equal maxima; best_e = -1 lets an all-zero stretch return
    // `first`.
    if (e > best_e) {
      best_e = e;
      best = i;
    }
  }
  return best;
}

}  // namespace

std::size_t earliest_onset(const EventContext& event, double dt,
                           std::size_t samples,
                           const QualitySettings& settings) {
  if (!event.origin_offset_s || !event.distance_km || !(dt > 0)) return 0;
  // Example: an origin 10 s after the first sample, 40 km at 8 km/s and a 2 s margin give t = 13
  // s, which is sample 1300 at dt = 0.01.
  const double t = *event.origin_offset_s +
                   *event.distance_km / settings.fastest_wave_km_s -
                   settings.arrival_margin_seconds;
  if (!(t > 0)) return 0;
  const double k = std::floor(t / dt);
  // A bound past the record's end falls back to its last sample.
  if (k >= static_cast<double>(samples)) return samples == 0 ? 0 : samples - 1;
  return static_cast<std::size_t>(k);
}

std::size_t pick_onset(const metrics::ThreeComponents& record,
                       const EventContext& event,
                       const QualitySettings& settings) {
  const std::size_t n = record.values[0].size();
  const std::size_t first = earliest_onset(event, record.dt, n, settings);
  // Checked after earliest_onset, which returns 0 for an empty record by itself.
  if (n == 0) return 0;
  const std::size_t peak = strongest_sample(record, first);
  // 0.5 s at dt = 0.01 gives 50 samples per part, so the stretch needs at least 100.
  const auto min_part = static_cast<std::size_t>(
      std::max(1.0, std::ceil(settings.pick_min_seconds / record.dt)));
  const std::size_t end = peak + 1;  // the stretch is [first, end)
  if (end - first < 2 * min_part) return first;

  const RunningSums sums(record, first, end);
  const std::size_t m = end - first;
  std::size_t best = min_part;
  double best_aic = std::numeric_limits<double>::infinity();
  for (std::size_t k = min_part; k + min_part <= m; ++k) {
    const double aic =
        static_cast<double>(k) * std::log(sums.variance(0, k)) +
        static_cast<double>(m - k) * std::log(sums.variance(k, m));
    if (aic < best_aic) {
      best_aic = aic;
      best = k;
    }
  }
  return first + best;
}

}  // namespace smproc::quality
