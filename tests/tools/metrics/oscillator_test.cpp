// The oscillator against closed-form solutions: resonance, free vibration
// after a pulse, and the accuracy at periods of a few sampling intervals.
#include "metrics/oscillator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "metrics/response_spectrum.h"

namespace smproc::metrics {
namespace {

constexpr double kPi = std::numbers::pi;

std::vector<double> sine(std::size_t n, double dt, double period,
                         double phase) {
  std::vector<double> a(n);
  for (std::size_t i = 0; i < n; ++i) {
    a[i] = std::sin(2 * kPi * static_cast<double>(i) * dt / period + phase);
  }
  return a;
}

// Harmonic base acceleration of unit amplitude at the oscillator's own
// period: the relative displacement settles to 1 / (2ζω²), so PSA = 1/(2ζ).
// 400 samples a period leave the interpolation and the sampling of the peak
// below 1e-4; 150 cycles let the build-up reach its end within 1e-4.
TEST(OscillatorTest, ResonantSteadyStateAmplitudeIsOneOverTwiceDamping) {
  for (double period : {0.2, 1.0, 3.0}) {
    for (double damping : {0.02, 0.05, 0.1}) {
      const double dt = period / 400;
      const std::vector<double> a = sine(150 * 400, dt, period, 0.4);
      const double periods[] = {period};
      const double sd = peak_displacements(a, dt, periods, damping)[0];
      const double w = 2 * kPi / period;
      EXPECT_NEAR(w * w * sd * 2 * damping, 1.0, 2e-4)
          << "T " << period << " damping " << damping;
    }
  }
}

// A single non-zero sample is a triangular pulse of area P·dt; once it has
// passed, the oscillator swings freely as -P·dt·e^(-ζωt)·sin(ωd·t)/ωd about
// the pulse's centre (the pulse's width changes this by about (ω·dt)²/12).
TEST(OscillatorTest, FreeVibrationAfterAPulse) {
  const struct {
    double period, damping;
  } cases[] = {{0.5, 0.05}, {2.0, 0.02}, {0.1, 0.2}, {1.0, 0.0}};
  for (const auto& c : cases) {
    const double dt = c.period / 500;
    const std::size_t n = 5000;
    const std::size_t k = 100;
    const double pulse = 3.0;
    std::vector<double> a(n, 0.0);
    a[k] = pulse;
    std::vector<double> u(n);
    oscillator_displacement(a, dt, c.period, c.damping, u);
    const double w = 2 * kPi / c.period;
    const double wd = w * std::sqrt(1 - c.damping * c.damping);
    const double scale = pulse * dt / wd;
    for (std::size_t i = 0; i < k; ++i) ASSERT_EQ(u[i], 0.0) << i;
    double worst = 0;
    for (std::size_t i = k + 1; i < n; ++i) {
      const double t = static_cast<double>(i - k) * dt;
      const double expected =
          -scale * std::exp(-c.damping * w * t) * std::sin(wd * t);
      worst = std::max(worst, std::fabs(u[i] - expected) / scale);
    }
    EXPECT_LT(worst, 1e-4) << "T " << c.period << " damping " << c.damping;
  }
}

// Near T = 2·dt the solution is exact for the straight lines between
// samples, not for the sine they stand for: the lines carry the sine's
// frequency at sinc²(π·dt/T) of its amplitude, and the peak is looked for
// at the samples only, which may miss the crest of the response by up to
// a factor cos(π·dt/T). PSA of a resonant sine lies between the two bounds.
TEST(OscillatorTest, ResonantSineNearTwiceTheIntervalWithinPredictedBounds) {
  const double dt = 0.01;
  const double damping = 0.05;
  for (double ratio : {2.5, 3.0, 4.0, 5.0, 10.0, 20.0}) {
    const double period = ratio * dt;
    const auto n = static_cast<std::size_t>(80 * ratio);
    for (double phase : {0.0, 0.3, 1.1}) {
      const std::vector<double> a = sine(n, dt, period, phase);
      const double periods[] = {period};
      const double sd = peak_displacements(a, dt, periods, damping)[0];
      const double w = 2 * kPi / period;
      const double ratio_to_exact = w * w * sd * 2 * damping;
      const double x = kPi / ratio;
      const double sinc2 = std::pow(std::sin(x) / x, 2);
      EXPECT_LE(ratio_to_exact, sinc2 * 1.002) << "T/dt " << ratio;
      EXPECT_GE(ratio_to_exact, sinc2 * std::cos(x) * 0.998)
          << "T/dt " << ratio << " phase " << phase;
    }
  }
}

}  // namespace
}  // namespace smproc::metrics
