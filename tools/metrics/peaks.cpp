/*
 * Scans once for the largest |x|. Only a strictly larger magnitude replaces the current one, so
 * the first sample of a tie wins; largest starts at −1, so sample 0 is always taken first.
 */
#include "metrics/peaks.h"

#include <cmath>

namespace smproc::metrics {

Peak find_peak(std::span<const double> x, double dt) {
  Peak p;
  double largest = -1;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (std::fabs(x[i]) > largest) {
      largest = std::fabs(x[i]);
      p.index = i;
    }
  }
  if (!x.empty()) {
    p.value = x[p.index];
    p.time = static_cast<double>(p.index) * dt;
  }
  return p;
}

}  // namespace smproc::metrics
