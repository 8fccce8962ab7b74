// Placing the trapezoid's ramps from a band, and the magnitude floor.
#include "quality/corner_rule.h"

#include <gtest/gtest.h>

#include <cmath>

#include "quality/magnitude_floor.h"

namespace smproc::quality {
namespace {

TEST(CornerRuleTest, RampsCentredOnTheBandEdges) {
  const QualitySettings settings;
  const struct {
    const char* what;
    Band band;
    std::optional<double> floor;
    double dt;
    Corners expected;
  } cases[] = {
      // One-octave ramps, centred: edge / √2 and edge · √2.
      {"plain", {0.1, 10}, {}, 0.01, {0.0707, 0.141, 7.07, 14.1}},
      {"floor above the band's edge",
       {0.05, 10},
       0.2,
       0.01,
       {0.141, 0.283, 7.07, 14.1}},
      {"floor below the band's edge",
       {0.3, 10},
       0.1,
       0.01,
       {0.212, 0.424, 7.07, 14.1}},
      // At 100 Hz the low-pass ends at 0.75 · 50 = 37.5 Hz.
      {"capped by the folding frequency",
       {0.1, 48},
       {},
       0.01,
       {0.0707, 0.141, 18.8, 37.5}},
      // At 200 Hz the cap is 40 Hz, not 75 Hz.
      {"capped at 40 Hz", {0.1, 90}, {}, 0.005, {0.0707, 0.141, 20, 40}},
      // Narrower than the two ramps: they meet at √(1 · 1.5).
      {"narrow band", {1, 1.5}, {}, 0.01, {0.707, 1.22, 1.22, 2.12}},
      {"floor above the whole band", {0.5, 1}, 2.0, 0.01, {1.41, 2, 2, 2.83}},
  };
  for (const auto& c : cases) {
    const Corners got = place_corners(c.band, c.floor, c.dt, settings);
    for (int k = 0; k < 4; ++k) {
      EXPECT_DOUBLE_EQ(got[k], c.expected[k]) << c.what << " corner " << k;
    }
  }
}

TEST(CornerRuleTest, ThreeSignificantDigitsReadBackExactly) {
  const struct {
    double x, expected;
  } cases[] = {
      {0.070710678, 0.0707}, {0.14142, 0.141}, {26.516, 26.5}, {37.5, 37.5},
      {123456, 123000},      {0.99951, 1},     {2.0, 2.0}};
  for (const auto& c : cases) {
    EXPECT_EQ(round_to_three_digits(c.x), c.expected) << c.x;
  }
}

// The source corner falls as the moment's cube root: one magnitude unit is
// 10^1.5 in moment, 10^0.5 in corner frequency; it grows in proportion to
// the shear velocity and to the stress drop's cube root.
TEST(MagnitudeFloorTest, BruneScaling) {
  const QualitySettings settings;
  EXPECT_NEAR(brune_corner_hz(5, settings) / brune_corner_hz(6, settings),
              std::sqrt(10.0), 1e-9);
  QualitySettings eightfold = settings;
  eightfold.stress_drop_bar *= 8;
  EXPECT_NEAR(brune_corner_hz(6, eightfold) / brune_corner_hz(6, settings), 2,
              1e-9);
  // M 5.5 (M0 = 10^24.35 dyne·cm): 4.906e6 · 3.7 · (10 / 10^24.35)^(1/3).
  EXPECT_NEAR(brune_corner_hz(5.5, settings), 0.2989, 5e-4);
}

TEST(MagnitudeFloorTest, BoundedToTheFloorsRange) {
  const QualitySettings settings;
  EXPECT_DOUBLE_EQ(magnitude_floor_hz(3.0, settings), 2.0);
  EXPECT_DOUBLE_EQ(magnitude_floor_hz(7.6, settings), 0.1);
  EXPECT_DOUBLE_EQ(magnitude_floor_hz(5.5, settings),
                   brune_corner_hz(5.5, settings));
}

}  // namespace
}  // namespace smproc::quality
