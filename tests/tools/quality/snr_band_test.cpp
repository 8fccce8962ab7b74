// The usable band from a ratio of spectra: the longest run above the
// threshold, its edges where the ratio crosses it.
#include "quality/snr_band.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace smproc::quality {
namespace {

// Ten centres per decade from 0.01 Hz: 0.01, 0.0126, ..., 100 Hz.
std::vector<double> centres() {
  std::vector<double> f;
  for (int k = 0; k <= 40; ++k) f.push_back(0.01 * std::pow(10.0, k / 10.0));
  return f;
}

TEST(SnrBandTest, LongestRunWithInterpolatedEdges) {
  const std::vector<double> f = centres();
  // Ratio 9 on the runs, 1 elsewhere: log 3 lies half-way between log 1
  // and log 9, so an edge lies half a step, 10^0.05, outside its run.
  const double half = std::pow(10, 0.05);
  const struct {
    const char* what;
    std::vector<std::pair<std::size_t, std::size_t>> runs;  // centres
    std::size_t low, high;                                  // the run expected
    bool open_low, open_high;  // the edge stays on the end centre
  } cases[] = {
      {"one run", {{10, 30}}, 10, 30, false, false},
      {"the longer of two", {{3, 10}, {20, 33}}, 20, 33, false, false},
      {"the first of two equal", {{3, 13}, {23, 33}}, 3, 13, false, false},
      {"up to the last centre", {{27, 40}}, 27, 40, false, true},
      {"from the first centre", {{0, 20}}, 0, 20, true, false},
      {"a single centre", {{25, 25}}, 25, 25, false, false},
  };
  for (const auto& c : cases) {
    std::vector<double> ratio(f.size(), 1.0);
    for (const auto& [from, to] : c.runs) {
      for (std::size_t k = from; k <= to; ++k) ratio[k] = 9;
    }
    const std::optional<Band> b = usable_band(f, ratio, 3.0);
    ASSERT_TRUE(b) << c.what;
    const double low = c.open_low ? f[c.low] : f[c.low] / half;
    const double high = c.open_high ? f[c.high] : f[c.high] * half;
    EXPECT_NEAR(b->low / low, 1, 1e-9) << c.what;
    EXPECT_NEAR(b->high / high, 1, 1e-9) << c.what;
  }
}

TEST(SnrBandTest, AtTheThresholdCountsAndBelowItNoBand) {
  const std::vector<double> f = centres();
  std::vector<double> ratio(f.size(), 2.999);
  EXPECT_FALSE(usable_band(f, ratio, 3.0));
  ratio.assign(f.size(), 3.0);
  const std::optional<Band> all = usable_band(f, ratio, 3.0);
  ASSERT_TRUE(all);
  EXPECT_DOUBLE_EQ(all->low, 0.01);
  EXPECT_DOUBLE_EQ(all->high, 100);
}

TEST(SnrBandTest, RatioOfSpectra) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> signal = {6, 0, 5, 1};
  const std::vector<double> noise = {2, 0, 0, 4};
  EXPECT_EQ(snr_ratio(signal, noise), (std::vector<double>{3, 0, inf, 0.25}));
  EXPECT_EQ(
      lower_ratio(std::vector<double>{1, 5, 3}, std::vector<double>{2, 4, 3}),
      (std::vector<double>{1, 4, 3}));
}

}  // namespace
}  // namespace smproc::quality
