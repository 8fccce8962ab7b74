// Synthetic three-component records with a known truth for the quality
// tests: white noise over the whole record plus, from an onset on, shaking
// under a smooth envelope (a sin² rise, a plateau, a sin² fall) whose
// spectrum is flat inside a chosen band and empty outside it. The envelope
// spreads a spectrum by about the inverse of its rise time, so the shaking
// is made band-limited after the envelope is applied: outside the band the
// record holds nothing but the noise.
#ifndef SMPROC_TESTS_TOOLS_QUALITY_SYNTHETIC_RECORD_H_
#define SMPROC_TESTS_TOOLS_QUALITY_SYNTHETIC_RECORD_H_

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <random>
#include <vector>

#include "metrics/three_components.h"
#include "spectral/complex.h"
#include "spectral/fft_plan.h"

namespace smproc::quality::testing {

struct SyntheticSpec {
  double dt = 0.01;             // s
  std::size_t samples = 16384;  // a power of two
  double onset = 20;            // s
  double rise = 2;              // s, sin² rise of the envelope
  double plateau = 15;          // s
  double fall = 20;             // s, sin² fall after the plateau
  double band_low = 0.3;        // Hz
  double band_high = 10;        // Hz
  double shaking_rms = 50;      // rms of the shaking on the plateau
  double noise_rms = 0.05;      // rms of the white noise
  // Whether the band is cut after the envelope is applied (then nothing
  // lies outside the band, but the cut smears a little shaking to before
  // the onset) or before (then the shaking starts exactly at the onset,
  // and the envelope spreads its spectrum a little beyond the band).
  bool cut_after_envelope = true;
  unsigned seed = 1;
};

inline double envelope(const SyntheticSpec& s, double t) {
  const double u = t - s.onset;
  if (u < 0) return 0;
  if (u < s.rise) {
    const double x = std::sin(0.5 * std::numbers::pi * u / s.rise);
    return x * x;
  }
  if (u < s.rise + s.plateau) return 1;
  const double v = u - s.rise - s.plateau;
  if (v >= s.fall) return 0;
  const double x = std::cos(0.5 * std::numbers::pi * v / s.fall);
  return x * x;
}

// `x` with every frequency outside [low, high] removed.
inline void keep_band(const SyntheticSpec& s, std::vector<double>& x) {
  const std::size_t n = s.samples;
  const double df = 1.0 / (static_cast<double>(n) * s.dt);
  std::vector<Complex> a(n);
  for (std::size_t i = 0; i < n; ++i) a[i].re = x[i];
  FftPlan(static_cast<int>(n), -1).execute(a);
  for (std::size_t k = 0; k < n; ++k) {
    const double f = static_cast<double>(std::min(k, n - k)) * df;
    if (f < s.band_low || f > s.band_high) a[k] = {};
  }
  FftPlan(static_cast<int>(n), +1).execute(a);
  for (std::size_t i = 0; i < n; ++i) {
    x[i] = a[i].re / static_cast<double>(n);
  }
}

// Shaking of rms about 1 on the envelope's plateau, its spectrum flat in
// [low, high]: white noise cut to the band and shaped by the envelope, in
// the order cut_after_envelope says (the rms in the band of white noise of
// rms σ is σ·√(band / folding)).
inline std::vector<double> band_limited(const SyntheticSpec& s,
                                        std::mt19937& rng) {
  std::normal_distribution<double> white(0, 1);
  std::vector<double> out(s.samples);
  const double band = (s.band_high - s.band_low) / (0.5 / s.dt);
  for (double& v : out) v = white(rng) / std::sqrt(band);
  if (!s.cut_after_envelope) keep_band(s, out);
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] *= envelope(s, static_cast<double>(i) * s.dt);
  }
  if (s.cut_after_envelope) keep_band(s, out);
  return out;
}

inline metrics::ThreeComponents synthetic_record(const SyntheticSpec& s) {
  const std::size_t n = s.samples;
  std::mt19937 rng(s.seed);
  std::normal_distribution<double> noise(0, s.noise_rms);
  metrics::ThreeComponents r;
  r.dt = s.dt;
  for (auto& v : r.values) {
    v = band_limited(s, rng);
    for (std::size_t i = 0; i < n; ++i) {
      v[i] = s.shaking_rms * v[i] + noise(rng);
    }
  }
  return r;
}

}  // namespace smproc::quality::testing

#endif  // SMPROC_TESTS_TOOLS_QUALITY_SYNTHETIC_RECORD_H_
