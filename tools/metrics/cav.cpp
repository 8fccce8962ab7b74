/*
 * Integrates |a| exactly over the straight lines between samples, adding twice each interval's
 * area per dt and halving once at the end.
 */
#include "metrics/cav.h"

#include <cmath>

namespace smproc::metrics {

double cumulative_absolute_velocity(std::span<const double> acc, double dt) {
  double sum = 0;
  for (std::size_t i = 1; i < acc.size(); ++i) {
    const double a0 = acc[i - 1];
    const double a1 = acc[i];
    const double size = std::fabs(a0) + std::fabs(a1);
    // Only strictly opposite signs divide, so size is never 0 here; a0 = -1 and a1 = 3 add 10/4 =
    // 2.5, which is 1.25·dt.
    if ((a0 < 0 && a1 > 0) || (a0 > 0 && a1 < 0)) {
      sum += (a0 * a0 + a1 * a1) / size;
    } else {
      sum += size;
    }
  }
  return sum * (dt / 2);
}

}  // namespace smproc::metrics
