/*
 * Measures how large velocity and displacement stay over a record's last tail_seconds relative to
 * their peaks, and compares those ratios with the settings' limits. tail_ratios converts the
 * seconds to samples and has_tail judges the result.
 */
#include "quality/tail_check.h"

#include <algorithm>
#include <cmath>

namespace smproc::quality {
namespace {

double largest_size(std::span<const double> x) {
  double m = 0;
  for (double v : x) m = std::max(m, std::fabs(v));
  return m;
}

}  // namespace

double tail_ratio(std::span<const double> x, std::size_t samples_at_end) {
  const double peak = largest_size(x);
  if (!(peak > 0)) return 0;
  // The tail is clipped to the trace, so a tail longer than the record gives 1.
  const std::size_t k = std::min(samples_at_end, x.size());
  return largest_size(x.subspan(x.size() - k)) / peak;
}

TailRatios tail_ratios(const FilteredMotion& motion, double dt,
                       const QualitySettings& settings) {
  // E.g. tail_seconds 5 at dt 0.01 s rounds to 500 samples.
  const auto k =
      static_cast<std::size_t>(std::llround(settings.tail_seconds / dt));
  return {tail_ratio(motion.velocity, k), tail_ratio(motion.displacement, k)};
}

bool has_tail(const TailRatios& ratios, const QualitySettings& settings) {
  // Strictly above: a ratio equal to its limit passes.
  return ratios.velocity > settings.tail_velocity_ratio ||
         ratios.displacement > settings.tail_displacement_ratio;
}

}  // namespace smproc::quality
