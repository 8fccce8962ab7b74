// Arias intensity, the Husid curve, significant durations and CAV against
// closed forms and the published D5-95 of a record.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "metrics/arias.h"
#include "metrics/cav.h"
#include "metrics/duration.h"
#include "metrics/units.h"

namespace smproc::metrics {
namespace {

constexpr double kPi = std::numbers::pi;

// A sin(2π f t) from t = 0 over `seconds`, and nothing outside [start,
// start + seconds] within a record of `total` seconds.
std::vector<double> burst(double amplitude, double f, double start,
                          double seconds, double total, double dt) {
  const auto n = static_cast<std::size_t>(std::llround(total / dt)) + 1;
  std::vector<double> a(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) * dt - start;
    if (t >= 0 && t <= seconds + 1e-9) {
      a[i] = amplitude * std::sin(2 * kPi * f * t);
    }
  }
  return a;
}

// Ia = π/(2g) ∫ a² dt = π/(2g) · A² · D/2 over whole cycles.
TEST(IntensityTest, AriasIntensityOfASine) {
  const struct {
    double amplitude, f, seconds, dt;
  } cases[] = {
      {1.0, 2.0, 10.0, 0.01}, {3.5, 0.5, 20.0, 0.005}, {0.2, 7.0, 3.0, 0.001}};
  for (const auto& c : cases) {
    const std::vector<double> a =
        burst(c.amplitude, c.f, 0, c.seconds, c.seconds, c.dt);
    const double expected = kPi / (2 * kStandardGravity) * c.amplitude *
                            c.amplitude * c.seconds / 2;
    EXPECT_NEAR(arias_intensity(a, c.dt), expected, 1e-9 * expected);
  }
}

// CAV of A·sin over whole cycles: 2A·D/π; the trapezoids fall short by
// about (π f dt)²/3 of it (4e-5 here).
TEST(IntensityTest, CumulativeAbsoluteVelocityOfASine) {
  const std::vector<double> a = burst(2.0, 1.0, 0, 10, 10, 0.001);
  const double expected = 2 * 2.0 * 10 / kPi;
  EXPECT_NEAR(cumulative_absolute_velocity(a, 0.001), expected,
              1e-5 * expected);
}

// Energy spread evenly in time between 2 s and 12 s (a 5 Hz sine, whose a²
// integrates to (t-2)/2 - sin(20π(t-2))/(20π)): 5 % of it is in by
// 2.5 s, 75 % by 9.5 s and 95 % by 11.5 s, where the sine term is zero.
TEST(IntensityTest, SignificantDurationsOfEvenlySpreadEnergy) {
  for (double dt : {0.01, 0.005, 0.002}) {
    const std::vector<double> a = burst(1.0, 5.0, 2.0, 10.0, 20.0, dt);
    const std::vector<double> h = husid_curve(a, dt);
    EXPECT_EQ(h.front(), 0.0);
    EXPECT_EQ(h.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(h.begin(), h.end()));
    EXPECT_NEAR(crossing_time(h, dt, 0.05), 2.5, 1e-3) << dt;
    const SignificantDurations d = significant_durations(h, dt);
    EXPECT_NEAR(d.d5_75, 7.0, 1e-3) << dt;
    EXPECT_NEAR(d.d5_95, 9.0, 1e-3) << dt;
    // At sample times the crossings land on the grid, within one interval.
    const SignificantDurations s =
        significant_durations(h, dt, CrossingRule::kSampleTimes);
    EXPECT_NEAR(s.d5_95, 9.0, dt + 1e-9) << dt;
  }
}

TEST(IntensityTest, RecordWithoutEnergyHasNoDuration) {
  const std::vector<double> a(100, 0.0);
  const std::vector<double> h = husid_curve(a, 0.01);
  EXPECT_EQ(arias_intensity(a, 0.01), 0.0);
  EXPECT_TRUE(std::isnan(significant_durations(h, 0.01).d5_95));
  EXPECT_TRUE(std::isnan(crossing_time(std::vector<double>{}, 0.01, 0.5)));
}

// The published D5-95 of a record (dt = 0.005 s): 9.485 s with the crossings
// taken at sample times, 9.4837 s with linear interpolation; the
// publisher's own check allows 1e-4 absolute and relative.
TEST(IntensityTest, MatchesPublishedSignificantDuration) {
  std::ifstream in(std::string(SMPROC_SOURCE_DIR) +
                   "/tests/tools/data/measures/duration_data.json");
  const std::string json(std::istreambuf_iterator<char>(in), {});
  const std::size_t open = json.find('[', json.find("\"acc\""));
  const std::size_t close = json.find(']', open);
  ASSERT_NE(open, std::string::npos);
  std::vector<double> acc;
  const char* p = json.data() + open + 1;
  while (p < json.data() + close) {
    char* end = nullptr;
    acc.push_back(std::strtod(p, &end));
    p = end;
    while (p < json.data() + close && (*p == ',' || *p == ' ')) ++p;
  }
  ASSERT_EQ(acc.size(), 7999u);
  const std::vector<double> h = husid_curve(acc, 0.005);
  EXPECT_NEAR(significant_durations(h, 0.005, CrossingRule::kSampleTimes).d5_95,
              9.485, 1e-4 + 1e-4 * 9.485);
  EXPECT_NEAR(significant_durations(h, 0.005).d5_95, 9.4837, 1e-4);
}

}  // namespace
}  // namespace smproc::metrics
