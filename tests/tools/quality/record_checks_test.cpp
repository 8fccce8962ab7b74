// The single checks: clipping, zero crossings, the filtered motion and its
// tail and edge peaks, each on a signal whose answer is known.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "quality/clipping.h"
#include "quality/edge_peak.h"
#include "quality/filtered_motion.h"
#include "quality/tail_check.h"
#include "quality/zero_crossings.h"

namespace smproc::quality {
namespace {

constexpr double kPi = std::numbers::pi;

double at(std::size_t i) { return static_cast<double>(i); }

// A sine of `hz` over `seconds` at 100 Hz, amplitude `amp`, written with
// steps of `step` (the digitiser's resolution).
std::vector<double> sine(double hz, double seconds, double amp, double step) {
  std::vector<double> x(static_cast<std::size_t>(seconds * 100));
  for (std::size_t i = 0; i < x.size(); ++i) {
    x[i] =
        std::round(amp * std::sin(2 * kPi * hz * 0.01 * at(i) + 0.3) / step) *
        step;
  }
  return x;
}

TEST(ClippingTest, FlatTopsAtTheExtremeAreFound) {
  const QualitySettings settings;
  std::vector<double> clipped = sine(0.7, 30, 500, 0.001);
  for (double& v : clipped) v = std::clamp(v, -400.0, 400.0);
  const std::optional<ClippedRun> run = find_clipping(clipped, settings);
  ASSERT_TRUE(run);
  EXPECT_GE(run->length, 20u);
  EXPECT_EQ(std::fabs(run->value), 400);

  // Clipped on one side only, for three samples.
  std::vector<double> one_side = sine(2, 10, 300, 0.001);
  const std::size_t top = 12;  // near the first crest
  one_side[top - 1] = one_side[top] = one_side[top + 1] = 305;
  EXPECT_TRUE(find_clipping(one_side, settings));
}

TEST(ClippingTest, SmoothAndCoarseTracesAreNotClipped) {
  const QualitySettings settings;
  // Slow sines: neighbours near the crest differ by far more than a step.
  EXPECT_FALSE(find_clipping(sine(0.2, 60, 500, 0.001), settings));
  EXPECT_FALSE(find_clipping(sine(5, 60, 0.5, 0.0001), settings));
  // Two equal samples at the crest are not a run.
  std::vector<double> two = sine(2, 10, 300, 0.001);
  two[12] = two[13] = 305;
  EXPECT_FALSE(find_clipping(two, settings));
  // A small motion in coarse steps repeats its peak value: not clipping.
  EXPECT_FALSE(find_clipping(sine(0.1, 60, 3, 1), settings));
  // A flat run away from the extreme is not clipping either.
  std::vector<double> flat_middle = sine(1, 20, 100, 0.001);
  for (std::size_t i = 500; i < 520; ++i) flat_middle[i] = 10;
  EXPECT_FALSE(find_clipping(flat_middle, settings));
  EXPECT_FALSE(find_clipping(std::vector<double>(100, 0.0), settings));
}

TEST(ZeroCrossingsTest, SineCrossesTwicePerPeriod) {
  const struct {
    double hz, expected;
  } cases[] = {{1, 2}, {0.05, 0.1}, {7.5, 15}};
  for (const auto& c : cases) {
    const std::vector<double> x = sine(c.hz, 200, 10, 1e-9);
    EXPECT_NEAR(zero_crossing_rate(x, 0.01), c.expected, 0.02) << c.hz;
  }
  // Zeros between opposite signs count once; a drift never crosses.
  EXPECT_NEAR(zero_crossing_rate(std::vector<double>{1, 0, 0, -1, 0, 1}, 1),
              2.0 / 5, 1e-12);
  std::vector<double> drift(1000);
  for (std::size_t i = 0; i < drift.size(); ++i) drift[i] = 0.001 * at(i) + 1;
  EXPECT_EQ(zero_crossing_rate(drift, 0.01), 0);
  EXPECT_EQ(zero_crossing_rate(std::vector<double>{5}, 0.01), 0);
}

// A sine well inside the pass band comes through unchanged; its velocity
// and displacement are those of the exact integrals, amplitude a/ω and
// a/ω², away from the record's ends.
TEST(FilteredMotionTest, SineInThePassBandIntegratesExactly) {
  const double hz = 1.5625;  // a whole number of periods in 4096 samples
  const double w = 2 * kPi * hz;
  std::vector<double> a(4096);
  for (std::size_t i = 0; i < a.size(); ++i)
    a[i] = 100 * std::sin(w * 0.01 * at(i));
  const FilteredMotion m = filter_motion(a, 0.01, {0.1, 0.2, 20, 25});
  for (std::size_t i = 1000; i < 3000; i += 37) {
    const double t = 0.01 * at(i);
    EXPECT_NEAR(m.acceleration[i], 100 * std::sin(w * t), 1e-5);
    EXPECT_NEAR(m.velocity[i], -100 / w * std::cos(w * t), 1e-5);
    EXPECT_NEAR(m.displacement[i], -100 / (w * w) * std::sin(w * t), 1e-5);
  }
}

TEST(FilteredMotionTest, SineInTheStopBandIsRemoved) {
  // 1229 whole periods in the 4096 samples, so nothing leaks.
  std::vector<double> a = sine(1229 / 40.96, 40.96, 100, 1e-12);
  const FilteredMotion m = filter_motion(a, 0.01, {0.1, 0.2, 10, 15});
  double largest = 0;
  for (double v : m.acceleration) largest = std::max(largest, std::fabs(v));
  EXPECT_LT(largest, 1e-6);
}

TEST(TailCheckTest, RatiosOfTheLastSecondsToThePeak) {
  std::vector<double> v(1000, 0.0);
  v[200] = -10;
  v[990] = 4;
  EXPECT_DOUBLE_EQ(tail_ratio(v, 500), 0.4);
  EXPECT_DOUBLE_EQ(tail_ratio(v, 5), 0);
  EXPECT_DOUBLE_EQ(tail_ratio(std::vector<double>(10, 0.0), 5), 0);

  const QualitySettings settings;
  EXPECT_FALSE(has_tail({0.3, 0.9}, settings));
  EXPECT_TRUE(has_tail({0.31, 0.1}, settings));
  EXPECT_TRUE(has_tail({0.1, 0.91}, settings));
}

// A step in the acceleration (a baseline shift during the shaking) leaves a
// velocity that keeps growing when the high-pass is far too low; a proper
// one removes it.
TEST(TailCheckTest, BaselineStepLeavesATailUnlessFilteredOut) {
  std::vector<double> a = sine(2, 81.92, 50, 1e-9);
  for (std::size_t i = 0; i < a.size(); ++i) {
    const double t = 0.01 * at(i);
    a[i] *= std::exp(-std::pow((t - 20) / 5, 2));
    if (t > 25) a[i] += 0.5;
  }
  const QualitySettings settings;
  const FilteredMotion loose = filter_motion(a, 0.01, {0.005, 0.01, 20, 25});
  EXPECT_TRUE(has_tail(tail_ratios(loose, 0.01, settings), settings));
  const FilteredMotion tight = filter_motion(a, 0.01, {0.5, 1, 20, 25});
  EXPECT_FALSE(has_tail(tail_ratios(tight, 0.01, settings), settings));
}

TEST(EdgePeakTest, PeakNearEitherEnd) {
  const struct {
    std::size_t at;
    bool edge;
  } cases[] = {{0, true},    {99, true},  {100, false},
               {899, false}, {900, true}, {999, true}};
  for (const auto& c : cases) {
    std::vector<double> x(1000, 1.0);
    x[c.at] = -7;
    EXPECT_EQ(peak_sample(x), c.at);
    EXPECT_EQ(peak_at_edge(x, 100), c.edge) << c.at;
  }
  EXPECT_FALSE(peak_at_edge(std::vector<double>{}, 100));
}

}  // namespace
}  // namespace smproc::quality
