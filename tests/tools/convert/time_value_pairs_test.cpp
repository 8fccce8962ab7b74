// Time-value pairs made into evenly spaced samples: an even step kept as
// it is; uneven steps interpolated onto the grid of the printed times,
// where a straight line stays straight and every written sample keeps its
// value; times that do not increase refused.
#include "convert/time_value_pairs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace smproc::tools {
namespace {

TEST(TimeValuePairsTest, EvenStepsAreKept) {
  EvenSamples s;
  std::string err;
  // 0.005 s steps written to the millisecond: 0.005, 0.010, ...
  std::vector<double> pairs;
  for (int k = 0; k < 400; ++k) {
    pairs.push_back(std::round(k * 5.0) / 1000.0);
    pairs.push_back(std::sin(k * 0.1));
  }
  ASSERT_TRUE(even_samples(pairs, 0.001, &s, &err)) << err;
  EXPECT_FALSE(s.interpolated);
  EXPECT_NEAR(s.interval, 0.005, 1e-12);
  ASSERT_EQ(s.values.size(), 400u);
  for (int k = 0; k < 400; ++k) EXPECT_EQ(s.values[k], std::sin(k * 0.1));
}

TEST(TimeValuePairsTest, UnevenStepsAreInterpolatedOnThePrintedGrid) {
  // A line, v = 3 t - 1, at steps of 3, 7 and 13 ms.
  const std::vector<double> pairs = {0.0,   -1.0,  0.003, -0.991,
                                     0.010, -0.97, 0.023, -0.931};
  EvenSamples s;
  std::string err;
  ASSERT_TRUE(even_samples(pairs, 0.001, &s, &err)) << err;
  EXPECT_TRUE(s.interpolated);
  EXPECT_EQ(s.interval, 0.001);
  ASSERT_EQ(s.values.size(), 24u);
  for (std::size_t k = 0; k < s.values.size(); ++k) {
    EXPECT_NEAR(s.values[k], 3 * 0.001 * static_cast<double>(k) - 1, 1e-12)
        << k;
  }
  // Every written sample keeps its value, a peak among them.
  const std::vector<double> spike = {0.0,   0.0, 0.004, 1.56,
                                     0.013, 0.0, 0.020, 0.1};
  ASSERT_TRUE(even_samples(spike, 0.001, &s, &err)) << err;
  EXPECT_EQ(s.values[4], 1.56);
  EXPECT_EQ(s.values[13], 0.0);
  EXPECT_EQ(s.values.back(), 0.1);
}

TEST(TimeValuePairsTest, FaultyPairsAreRefused) {
  const struct {
    const char* what;
    std::vector<double> pairs;
    const char* message;
  } cases[] = {
      {"time going back",
       {0, 1, 0.02, 2, 0.01, 3},
       "expected times that increase, found pair 3 at 0.01 s after 0.02 s"},
      {"time standing",
       {0, 1, 0.01, 2, 0.01, 3},
       "found pair 3 at 0.01 s after 0.01 s"},
      {"one pair", {0, 1}, "expected at least two time-value pairs, found 1"},
      {"a grid beyond any record",
       {0, 1, 0.5, 2, 1e6, 3},
       "expected a record of at most"},
  };
  for (const auto& k : cases) {
    EvenSamples s;
    std::string err;
    EXPECT_FALSE(even_samples(k.pairs, 0.001, &s, &err)) << k.what;
    EXPECT_NE(err.find(k.message), std::string::npos) << k.what << ": " << err;
  }
}

}  // namespace
}  // namespace smproc::tools
