/*
 * Turns two window spectra into a signal-to-noise ratio per centre and can take the lower of two
 * such ratios. usable_band then finds the widest log-frequency run of centres at or above a
 * threshold and moves its edges to the interpolated crossings. snr_ratio and lower_ratio feed
 * usable_band. Every span is indexed by centre and must be at least as long as the first argument.
 */
#include "quality/snr_band.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace smproc::quality {
namespace {

// Where log ratio crosses log threshold between centres i (inside the run)
// and j (outside).
double crossing(std::span<const double> f, std::span<const double> ratio,
                std::size_t i, std::size_t j, double threshold) {
  const double ri = std::log(ratio[i]);
  // An outside ratio of 0 is clamped so that its log stays finite.
  const double rj = std::log(std::max(ratio[j], 1e-300));
  const double t = std::log(threshold);
  // An infinite inside ratio, or one not above the outside ratio, leaves the edge on the inside
  // centre.
  if (!std::isfinite(ri) || !(ri > rj)) return f[i];
  // u is the fraction of the way from i to j at which the log ratio meets the log threshold; e.g.
  // ratios e² and 1 with threshold e give u = 0.5, so centres at 2 and 8 Hz put the edge at 4 Hz.
  const double u = (ri - t) / (ri - rj);
  return std::exp(std::log(f[i]) + u * (std::log(f[j]) - std::log(f[i])));
}

}  // namespace

std::vector<double> snr_ratio(std::span<const double> signal,
                              std::span<const double> noise) {
  std::vector<double> out(signal.size());
  for (std::size_t k = 0; k < out.size(); ++k) {
    if (noise[k] > 0) {
      out[k] = signal[k] / noise[k];
    } else {
      out[k] = signal[k] > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
  }
  return out;
}

std::vector<double> lower_ratio(std::span<const double> a,
                                std::span<const double> b) {
  std::vector<double> out(a.size());
  for (std::size_t k = 0; k < out.size(); ++k) out[k] = std::min(a[k], b[k]);
  return out;
}

std::optional<Band> usable_band(std::span<const double> frequencies,
                                std::span<const double> ratio,
                                double threshold) {
  const std::size_t n = frequencies.size();
  std::optional<std::pair<std::size_t, std::size_t>> best;  // [first, last]
  double best_width = -1;
  for (std::size_t i = 0; i < n;) {
    // Negated so that a NaN ratio counts as below the threshold.
    if (!(ratio[i] >= threshold)) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j + 1 < n && ratio[j + 1] >= threshold) ++j;
    // A run of one centre has width 0, which still beats the initial -1.
    const double width = std::log(frequencies[j] / frequencies[i]);
    if (width > best_width + 1e-9) {  // ties go to the first run
      best_width = width;
      best = {i, j};
    }
    i = j + 1;
  }
  if (!best) return std::nullopt;
  const auto [first, last] = *best;
  Band band{frequencies[first], frequencies[last]};
  if (first > 0) {
    band.low = crossing(frequencies, ratio, first, first - 1, threshold);
  }
  if (last + 1 < n) {
    band.high = crossing(frequencies, ratio, last, last + 1, threshold);
  }
  return band;
}

}  // namespace smproc::quality
