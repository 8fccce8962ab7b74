// Arias intensity and the Husid curve of an acceleration time series.
//
//   Ia = π / (2 g) · ∫ a(t)² dt,   g = 9.80665 m/s²,
//
// integrated over the samples with the trapezoidal rule. The Husid curve
// H(t) is the running integral of a² divided by its total, rising from 0 at
// the first sample to 1 at the last.
#ifndef SMPROC_TOOLS_METRICS_ARIAS_H_
#define SMPROC_TOOLS_METRICS_ARIAS_H_

#include <span>
#include <vector>

namespace smproc::metrics {

// The running trapezoidal integral of a² at every sample (0 at the first),
// in the unit of `acc` squared times s: the cumulative energy behind the
// Arias intensity, the Husid curve and smconvert's --fit window.
std::vector<double> cumulative_energy(std::span<const double> acc, double dt);

// Arias intensity in m/s of acceleration `acc` in m/s².
double arias_intensity(std::span<const double> acc, double dt);

// The Husid curve at every sample: H[0] = 0, H[n-1] = 1 (all 0 when the
// record holds no energy). Unit-free.
std::vector<double> husid_curve(std::span<const double> acc, double dt);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_ARIAS_H_
