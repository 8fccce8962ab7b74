// Cumulative absolute velocity, CAV = ∫ |a(t)| dt over the whole record.
#ifndef SMPROC_TOOLS_METRICS_CAV_H_
#define SMPROC_TOOLS_METRICS_CAV_H_

#include <span>

namespace smproc::metrics {

// CAV in the unit of `acc` times s, with the trapezoidal rule on |a|.
double cumulative_absolute_velocity(std::span<const double> acc, double dt);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_CAV_H_
