// Konno-Ohmachi smoothing: the window's values, a flat spectrum, a single
// spike, and the full definition evaluated directly.
#include "metrics/konno_ohmachi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace smproc::metrics {
namespace {

constexpr double kPi = std::numbers::pi;

// The rows of an amp3.csv of 2^14 points at 0.01 s, with a row at 0 Hz put
// in front (it must take no part).
std::vector<double> bins(std::size_t count, double df) {
  std::vector<double> f(count + 1);
  for (std::size_t i = 0; i <= count; ++i) f[i] = static_cast<double>(i) * df;
  return f;
}

TEST(KonnoOhmachiTest, WindowValues) {
  const double b = 40;
  const struct {
    double x;  // b·log10(f/fc)
    double expected;
  } cases[] = {{0, 1},
               {1e-7, 1 - 2.0 / 3 * 1e-14},
               {-3e-5, 1 - 2.0 / 3 * 9e-10},
               {kPi / 2, std::pow(2 / kPi, 4)},
               {-kPi / 2, std::pow(2 / kPi, 4)},
               {1.0, std::pow(std::sin(1.0), 4)},
               {kPi, 0},
               {2.5 * kPi, std::pow(1 / (2.5 * kPi), 4)}};
  for (const auto& c : cases) {
    for (double fc : {0.05, 1.0, 33.3}) {
      const double f = fc * std::pow(10.0, c.x / b);
      EXPECT_NEAR(konno_ohmachi_window(f, fc, b), c.expected, 1e-12)
          << "x " << c.x << " fc " << fc;
    }
  }
}

TEST(KonnoOhmachiTest, FlatSpectrumStaysFlat) {
  const std::vector<double> f = bins(8192, 1 / 163.84);
  std::vector<double> flat(f.size(), 2.5);
  flat[0] = 1e6;  // the 0 Hz row
  const std::vector<std::vector<double>> spectra = {flat};
  // Centres on the bins themselves (f = fc), between them, and at the ends.
  const std::vector<double> centres = {f[1],   f[2], 0.1,      f[100],
                                       1.2345, 10.0, f.back(), 49.9};
  for (double b : {10.0, 40.0, 100.0}) {
    const auto s = konno_ohmachi_smooth(f, spectra, centres, b);
    for (std::size_t k = 0; k < centres.size(); ++k) {
      EXPECT_NEAR(s[0][k], 2.5, 1e-12) << "b " << b << " fc " << centres[k];
    }
  }
}

// One non-zero row at f0: the smoothed value at fc is the window W(f0, fc)
// divided by the window's sum over all rows at that centre.
TEST(KonnoOhmachiTest, SingleSpikeGivesTheWindow) {
  const std::vector<double> f = bins(4096, 0.0122);
  const std::size_t j = 1000;
  const double b = 40;
  std::vector<double> spike(f.size(), 0.0);
  spike[j] = 1;
  const struct {
    double x;
    double window;
  } cases[] = {{0, 1},
               {kPi / 2, std::pow(2 / kPi, 4)},
               {-kPi / 2, std::pow(2 / kPi, 4)},
               {kPi, 0},
               {0.3, std::pow(std::sin(0.3) / 0.3, 4)}};
  std::vector<double> centres;
  for (const auto& c : cases)
    centres.push_back(f[j] * std::pow(10.0, -c.x / b));
  const auto s = konno_ohmachi_smooth(
      f, std::vector<std::vector<double>>{spike}, centres, b);
  for (std::size_t k = 0; k < centres.size(); ++k) {
    double total = 0;
    for (std::size_t i = 1; i < f.size(); ++i) {
      total += konno_ohmachi_window(f[i], centres[k], b);
    }
    EXPECT_NEAR(s[0][k] * total, cases[k].window, 1e-12) << cases[k].x;
  }
}

// The fast evaluation (sines of sums) against the window evaluated directly
// from its formula at every row, on a rough spectrum of three components.
TEST(KonnoOhmachiTest, EqualsTheDirectSum) {
  const std::vector<double> f = bins(2048, 1 / 40.96);
  std::mt19937 gen(3);
  std::lognormal_distribution<double> rough(0, 2);
  std::vector<std::vector<double>> spectra(3, std::vector<double>(f.size()));
  for (auto& s : spectra) {
    for (double& v : s) v = rough(gen);
  }
  const std::vector<double> centres = log_spaced_frequencies(0.05, 50, 20);
  for (double b : {20.0, 40.0}) {
    const auto fast = konno_ohmachi_smooth(f, spectra, centres, b);
    for (std::size_t c = 0; c < 3; ++c) {
      for (std::size_t k = 0; k < centres.size(); ++k) {
        double num = 0;
        double den = 0;
        for (std::size_t i = 1; i < f.size(); ++i) {
          const double x = b * std::log10(f[i] / centres[k]);
          const double w = x == 0 ? 1 : std::pow(std::sin(x) / x, 4);
          num += w * spectra[c][i];
          den += w;
        }
        EXPECT_NEAR(fast[c][k], num / den, 1e-9 * num / den)
            << "b " << b << " fc " << centres[k];
      }
    }
  }
}

TEST(KonnoOhmachiTest, LogSpacedFrequencies) {
  const std::vector<double> f = log_spaced_frequencies(0.1, 50, 10);
  ASSERT_EQ(f.size(), 27u);  // 0.1 ... 39.8; 50 is not on the grid
  EXPECT_DOUBLE_EQ(f.front(), 0.1);
  EXPECT_NEAR(f[10], 1.0, 1e-12);
  EXPECT_NEAR(f[20], 10.0, 1e-12);
  EXPECT_EQ(log_spaced_frequencies(0.1, 10, 1).size(), 3u);  // 0.1, 1, 10
  EXPECT_TRUE(log_spaced_frequencies(0, 10, 5).empty());
  EXPECT_TRUE(log_spaced_frequencies(2, 1, 5).empty());
}

}  // namespace
}  // namespace smproc::metrics
