// The damped linear single-degree-of-freedom oscillator on a moving base,
//
//   u'' + 2 ζ ω u' + ω² u = -a(t),   ω = 2π / T,
//
// solved exactly for a base acceleration a(t) that is linear between
// samples (the recurrence of Nigam and Jennings, 1969). One step maps the
// relative displacement and velocity at one sample, with the accelerations
// at both ends of the step, to the displacement and velocity at the next:
//
//   [u, v](i+1) = A · [u, v](i) + B · [a(i), a(i+1)].
//
// The step is exact for the piecewise-linear input whatever the ratio of
// period to sampling interval; what differs from the true ground motion is
// the straight line drawn between samples (see README, "smmetrics").
#ifndef SMPROC_TOOLS_METRICS_OSCILLATOR_H_
#define SMPROC_TOOLS_METRICS_OSCILLATOR_H_

#include <span>

namespace smproc::metrics {

// The coefficients of one step of length dt.
struct OscillatorStep {
  double a11, a12, a21, a22;  // state to state
  double b11, b12, b21, b22;  // a(i), a(i+1) to state
};

// The step for natural period `period` (s, > 0), damping ratio `damping`
// (0 <= damping < 1) and sampling interval `dt` (s, > 0).
OscillatorStep oscillator_step(double period, double damping, double dt);

// The relative displacement at every sample of an oscillator at rest before
// the first sample (u = v = 0 at sample 0), in the unit of `acc` times s².
// `out` must have the size of `acc`.
void oscillator_displacement(std::span<const double> acc, double dt,
                             double period, double damping,
                             std::span<double> out);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_OSCILLATOR_H_
