#include "metrics/cav.h"

#include <cmath>

namespace smproc::metrics {

double cumulative_absolute_velocity(std::span<const double> acc, double dt) {
  double sum = 0;
  for (std::size_t i = 1; i < acc.size(); ++i) {
    sum += std::fabs(acc[i - 1]) + std::fabs(acc[i]);
  }
  return sum * (dt / 2);
}

}  // namespace smproc::metrics
