/*
 * Turns a three-component record into filtered acceleration, velocity and displacement by way of
 * the frequency domain. processing_plan() reads the negation flags and optional corners from the
 * run's answers. For each component, process_record() removes the first sample, negates the
 * component if asked, pads it to transform_length() and transforms it. It then scales each bin by
 * bin_gain(), divides by iω or -ω² for velocity and displacement, and has back_to_time() rebuild
 * the first n samples from each half-spectrum.
 */
#include "metrics/processed_record.h"

#include <vector>

#include "spectral/band_pass.h"
#include "spectral/complex.h"
#include "spectral/fft.h"

namespace smproc::metrics {
namespace {

// The gain of bin q: smproc's band-pass, or 1 without corners.
double bin_gain(const std::optional<std::array<double, 4>>& corners,
                double omega) {
  // Without corners every bin passes unchanged, so a plan with no corners leaves the spectrum as
  // it is.
  if (!corners) return 1;
  const BinGain g =
      band_pass_gain(omega, (*corners)[0] * kTwoPi, (*corners)[1] * kTwoPi,
                     (*corners)[2] * kTwoPi, (*corners)[3] * kTwoPi);
  return g.stop ? 0.0 : g.edge;
}

// The first n samples of the real signal whose non-negative bins 0..nf/2
// are `half` (the negative ones are their conjugates).
std::vector<double> back_to_time(std::vector<Complex> half, std::size_t nf,
                                 std::size_t n) {
  half.resize(nf);
  // The folding bin nf/2 has no conjugate partner, so its imaginary part is dropped to keep the
  // signal real; this is where the imaginary folding bin of velocity is lost.
  half[nf / 2].im = 0;
  for (std::size_t q = 1; q < nf / 2; ++q) {
    half[nf - q] = {half[q].re, -half[q].im};
  }
  wvfast(static_cast<int>(nf), half, +1);
  std::vector<double> out(n);
  const double scale = 1 / static_cast<double>(nf);
  for (std::size_t i = 0; i < n; ++i) out[i] = half[i].re * scale;
  return out;
}

}  // namespace

ProcessingPlan processing_plan(const RunAnswers& answers) {
  ProcessingPlan plan;
  plan.negate = answers.reversed;
  if (answers.corners) {
    const BandPassCorners& c = *answers.corners;
    plan.corners = std::array<double, 4>{c.fl1, c.fl2, c.fh1, c.fh2};
  }
  return plan;
}

std::size_t transform_length(std::size_t n) {
  // Doubling from 4: n = 1000 gives 4, 8, …, 512, 1024, and any n from 0 to 4 gives 4.
  std::size_t nf = 4;
  while (nf < n) nf *= 2;
  return nf;
}

ProcessedRecord process_record(const ThreeComponents& record,
                               const ProcessingPlan& plan) {
  ProcessedRecord out;
  out.acceleration.dt = out.velocity.dt = out.displacement.dt = record.dt;
  const std::size_t n = record.values[0].size();
  const std::size_t nf = transform_length(n);
  // Bin spacing in rad/s: with nf = 1024 and dt = 0.01 s, dom = 2π/10.24 ≈ 0.614.
  const double dom = kTwoPi / (static_cast<double>(nf) * record.dt);
  for (std::size_t c = 0; c < 3; ++c) {
    const std::vector<double>& x = record.values[c];
    std::vector<Complex> spectrum(nf);
    const double offset = x.empty() ? 0.0 : x[0];
    const double sign = plan.negate[c] ? -1.0 : 1.0;
    for (std::size_t i = 0; i < n; ++i) {
      spectrum[i].re = sign * (x[i] - offset);
    }
    wvfast(static_cast<int>(nf), spectrum, -1);
    std::vector<Complex> acc(nf / 2 + 1), vel(nf / 2 + 1), dis(nf / 2 + 1);
    for (std::size_t q = 0; q <= nf / 2; ++q) {
      const double omega = static_cast<double>(q) * dom;
      const double g = bin_gain(plan.corners, omega);
      const Complex a = {spectrum[q].re * g, spectrum[q].im * g};
      acc[q] = a;
      // Bin 0 has ω = 0 and would divide by zero, so velocity and displacement keep bin 0 as their
      // vectors were built.
      if (q == 0) continue;
      vel[q] = {a.im / omega, -a.re / omega};  // a / (i·ω)
      dis[q] = {-a.re / (omega * omega), -a.im / (omega * omega)};  // a / -ω²
    }
    // Only a filtered acceleration needs the inverse transform; without corners the samples are
    // copied directly, which avoids the round trip through the transform.
    if (plan.corners) {
      out.acceleration.values[c] = back_to_time(std::move(acc), nf, n);
    } else {
      // Unfiltered, the acceleration is the offset-free samples themselves.
      std::vector<double>& a = out.acceleration.values[c];
      a.resize(n);
      for (std::size_t i = 0; i < n; ++i) a[i] = sign * (x[i] - offset);
    }
    out.velocity.values[c] = back_to_time(std::move(vel), nf, n);
    out.displacement.values[c] = back_to_time(std::move(dis), nf, n);
  }
  return out;
}

}  // namespace smproc::metrics
