// The window spectra: the amplitude of a sine on its own bin, the removal
// of a window's mean, and the noise scaled to the signal window's length
// (a record of nothing but steady noise has a ratio near 1 everywhere).
#include "quality/window_spectra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace smproc::quality {
namespace {

TEST(WindowSpectraTest, SineOnItsBinHasHalfItsAmplitudeTimesDuration) {
  const double dt = 0.01;
  const std::size_t n = 4096;
  for (const std::size_t k : {5, 100, 1000}) {
    for (const double offset : {0.0, 37.5}) {
      std::vector<double> x(n);
      for (std::size_t i = 0; i < n; ++i) {
        x[i] = offset + 2.5 * std::cos(2 * std::numbers::pi *
                                       static_cast<double>(k * i) / n);
      }
      const std::vector<double> a = window_amplitudes(x, dt, n, 0.0);
      ASSERT_EQ(a.size(), n / 2 + 1);
      EXPECT_NEAR(a[k], 2.5 * n * dt / 2, 1e-6) << "bin " << k;
      EXPECT_NEAR(a[0], 0, 1e-9) << "the mean is removed";
      EXPECT_NEAR(a[k + 1], 0, 1e-6);
    }
  }
}

TEST(WindowSpectraTest, TaperLowersTheEdgesOnly) {
  const std::size_t n = 1024;
  std::vector<double> ones(n, 1.0);
  ones[0] = 0;  // a mean slightly below 1: the rest is a step
  const std::vector<double> untapered = window_amplitudes(ones, 0.01, n, 0.0);
  const std::vector<double> tapered = window_amplitudes(ones, 0.01, n, 0.05);
  // The step at sample 0 is smoothed away by the taper: little is left at
  // high frequency.
  EXPECT_GT(untapered[400], 50 * tapered[400]);
}

TEST(WindowSpectraTest, SteadyNoiseScaledToTheSignalWindowMatchesIt) {
  std::mt19937 rng(7);
  std::normal_distribution<double> noise(0, 1);
  metrics::ThreeComponents r;
  r.dt = 0.01;
  for (auto& v : r.values) {
    v.resize(12000);
    for (double& x : v) x = noise(rng);
  }
  for (const std::size_t onset : {1000, 3000}) {
    const WindowSpectra s =
        smoothed_window_spectra(r, {onset, 12000}, QualitySettings{});
    ASSERT_FALSE(s.frequencies.empty());
    EXPECT_NEAR(s.frequencies.front(), 100.0 / static_cast<double>(onset),
                1e-9);
    EXPECT_LE(s.frequencies.back(), 50);
    EXPECT_GT(s.frequencies.back(), 50 / std::pow(10, 1.0 / 40));
    // Each smoothed value is an average of a few random amplitudes, so the
    // ratio wanders about 1; its mean over a decade does not (without the
    // scaling it would be √(signal length / noise length), 3.3 or 1.8).
    for (std::size_t c = 0; c < 3; ++c) {
      double log_sum = 0;
      int count = 0;
      for (std::size_t k = 0; k < s.frequencies.size(); ++k) {
        if (s.frequencies[k] < 2 || s.frequencies[k] > 20) continue;
        const double ratio = s.signal[c][k] / s.noise[c][k];
        EXPECT_GT(ratio, 0.4) << s.frequencies[k] << " Hz";
        EXPECT_LT(ratio, 2.5) << s.frequencies[k] << " Hz";
        log_sum += std::log(ratio);
        ++count;
      }
      EXPECT_NEAR(std::exp(log_sum / count), 1, 0.1) << "onset " << onset;
    }
  }
}

TEST(WindowSpectraTest, NoSpectraWithoutANoiseWindow) {
  metrics::ThreeComponents r;
  r.dt = 0.01;
  for (auto& v : r.values) v.assign(500, 1.0);
  EXPECT_TRUE(smoothed_window_spectra(r, {1, 500}, {}).frequencies.empty());
  EXPECT_TRUE(smoothed_window_spectra(r, {499, 500}, {}).frequencies.empty());
}

}  // namespace
}  // namespace smproc::quality
