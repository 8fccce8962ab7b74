/*
 * Band-passes one acceleration component and integrates it in the frequency domain, then brings
 * each of the three spectra back to time through back_to_time, which rebuilds the full spectrum
 * from its half.
 */
#include "quality/filtered_motion.h"

#include "quality/transforms.h"
#include "spectral/band_pass.h"
#include "spectral/complex.h"
#include "spectral/fft_plan.h"
#include "spectral/integration.h"

namespace smproc::quality {
namespace {

// The time series of the one-sided spectrum `half` (bins 0 .. n/2) of a
// real series: the other half is its mirror image, conjugated.
std::vector<double> back_to_time(std::vector<Complex> half, std::size_t n,
                                 std::size_t keep) {
  // Bins above n/2 are rewritten as mirrors and the Nyquist bin is made real, so the inverse
  // transform gives a real series; for n = 8, bins 5, 6 and 7 are the conjugates of 3, 2 and 1.
  half.resize(n);
  half[n / 2].im = 0;
  for (std::size_t k = 1; k < n / 2; ++k) {
    half[n - k] = {half[k].re, -half[k].im};
  }
  plan_for(n, +1).execute(half);
  std::vector<double> out(keep);
  for (std::size_t i = 0; i < keep; ++i) {
    out[i] = half[i].re / static_cast<double>(n);
  }
  return out;
}

}  // namespace

FilteredMotion filter_motion(std::span<const double> samples, double dt,
                             const Corners& corners) {
  FilteredMotion out;
  const std::size_t m = samples.size();
  if (m == 0) return out;
  // Subtracting the first sample starts the series at zero, so the zero padding adds no step;
  // 11400 samples pad to 16384.
  const std::size_t n = power_of_two_at_least(m);
  std::vector<Complex> a(n);
  for (std::size_t i = 0; i < m; ++i) a[i].re = samples[i] - samples[0];
  plan_for(n, -1).execute(a);

  // Bin spacing in rad/s: n = 16384 at dt = 0.01 s gives about 0.0384 rad/s.
  const double dom = kTwoPi / (static_cast<double>(n) * dt);
  std::vector<Complex> acc(n / 2 + 1), vel(n / 2 + 1), dis(n / 2 + 1);
  for (std::size_t k = 0; k <= n / 2; ++k) {
    const double omega = static_cast<double>(k) * dom;
    const BinGain g =
        band_pass_gain(omega, corners[0] * kTwoPi, corners[1] * kTwoPi,
                       corners[2] * kTwoPi, corners[3] * kTwoPi);
    const double gain = g.stop ? 0.0 : g.edge;
    acc[k] = {a[k].re * gain, a[k].im * gain};
    if (k == 0) continue;  // no motion at zero frequency after the filter
    vel[k] = apply_operator_to_bin(1, acc[k], omega);
    dis[k] = apply_operator_to_bin(2, acc[k], omega);
  }
  out.acceleration = back_to_time(std::move(acc), n, m);
  out.velocity = back_to_time(std::move(vel), n, m);
  out.displacement = back_to_time(std::move(dis), n, m);
  return out;
}

}  // namespace smproc::quality
