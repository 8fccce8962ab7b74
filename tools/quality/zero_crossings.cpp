/*
 * Counts a trace's sign changes and divides the count by its duration, (samples − 1)·dt.
 */
#include "quality/zero_crossings.h"

#include <cstddef>

namespace smproc::quality {

double zero_crossing_rate(std::span<const double> samples, double dt) {
  if (samples.size() < 2) return 0;
  std::size_t count = 0;
  int sign = 0;
  for (double v : samples) {
    const int s = v > 0 ? 1 : (v < 0 ? -1 : 0);
    if (s == 0) continue;
    // sign holds the last non-zero sign, so [1, 0, −1, 2] counts two changes over 3·dt.
    if (sign != 0 && s != sign) ++count;
    sign = s;
  }
  return static_cast<double>(count) /
         (static_cast<double>(samples.size() - 1) * dt);
}

}  // namespace smproc::quality
