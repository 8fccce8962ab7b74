// Cumulative absolute velocity, CAV = ∫ |a(t)| dt over the whole record,
// for the acceleration drawn as straight lines between the samples: exact
// for that line, with the zero crossings inside an interval found on it.
// Over an interval where a goes from a0 to a1,
//
//   same sign (or a zero end):  (|a0| + |a1|) / 2 · dt
//   opposite signs:             (a0² + a1²) / (2 (|a0| + |a1|)) · dt,
//
// the two triangles on either side of the crossing. (The trapezoidal rule
// on |a| overstates every interval with a crossing.)
#ifndef SMPROC_TOOLS_METRICS_CAV_H_
#define SMPROC_TOOLS_METRICS_CAV_H_

#include <span>

namespace smproc::metrics {

// CAV in the unit of `acc` times s.
double cumulative_absolute_velocity(std::span<const double> acc, double dt);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_CAV_H_
