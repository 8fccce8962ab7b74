// The onset pick and the windows: synthetic records whose shaking starts at
// a known time, a disturbance before the event that only the travel-time
// bound keeps out, and the energy end of a steady signal.
#include "quality/onset_pick.h"

#include <gtest/gtest.h>

#include <numbers>

#include "quality/record_windows.h"
#include "synthetic_record.h"

namespace smproc::quality {
namespace {

using testing::synthetic_record;
using testing::SyntheticSpec;

TEST(OnsetPickTest, FindsTheStartOfTheShaking) {
  const struct {
    double onset;      // s
    double noise_rms;  // against shaking of rms 50
    double rise;       // s
  } cases[] = {{20, 0.05, 2}, {5, 0.05, 2},  {60, 0.5, 2},
               {20, 2.0, 2},  {35, 0.05, 6}, {12.5, 0.01, 0.5}};
  for (const auto& c : cases) {
    SyntheticSpec s;
    s.onset = c.onset;
    s.noise_rms = c.noise_rms;
    s.rise = c.rise;
    s.cut_after_envelope = false;
    const metrics::ThreeComponents r = synthetic_record(s);
    const double picked =
        static_cast<double>(pick_onset(r, {}, QualitySettings{})) * s.dt;
    // The envelope rises as sin², so the shaking stands out of the noise a
    // little after its true start; never before it.
    EXPECT_GE(picked, c.onset - 0.1) << "onset " << c.onset;
    EXPECT_LE(picked, c.onset + 0.35 * c.rise) << "onset " << c.onset;
  }
}

TEST(OnsetPickTest, TravelTimeBoundKeepsADisturbanceBeforeTheEventOut) {
  SyntheticSpec s;
  s.onset = 60;
  s.cut_after_envelope = false;
  metrics::ThreeComponents r = synthetic_record(s);
  // A burst at 10-14 s, as strong as the shaking: without the bound it
  // looks like the start of the shaking.
  for (auto& v : r.values) {
    for (std::size_t i = 1000; i < 1400; ++i)
      v[i] += 60 * std::sin(0.3 * static_cast<double>(i));
  }
  const QualitySettings settings;
  const double unbounded =
      static_cast<double>(pick_onset(r, {}, settings)) * s.dt;
  EXPECT_LT(unbounded, 15);
  // The origin 40 s after the first sample, the station 120 km away: the
  // shaking cannot arrive before 40 + 120 / 8 = 55 s, searched from 53 s.
  EventContext event;
  event.origin_offset_s = 40;
  event.distance_km = 120;
  EXPECT_EQ(earliest_onset(event, s.dt, s.samples, settings), 5300u);
  const double bounded =
      static_cast<double>(pick_onset(r, event, settings)) * s.dt;
  EXPECT_NEAR(bounded, 60, 0.7);
}

TEST(OnsetPickTest, EarliestOnsetNeedsBothTimeAndDistance) {
  const QualitySettings settings;
  EventContext only_time;
  only_time.origin_offset_s = 30;
  EventContext only_distance;
  only_distance.distance_km = 100;
  EventContext before_record;  // the record began well after the origin
  before_record.origin_offset_s = -40;
  before_record.distance_km = 80;
  EventContext past_the_end;
  past_the_end.origin_offset_s = 500;
  past_the_end.distance_km = 10;
  EXPECT_EQ(earliest_onset(only_time, 0.01, 1000, settings), 0u);
  EXPECT_EQ(earliest_onset(only_distance, 0.01, 1000, settings), 0u);
  EXPECT_EQ(earliest_onset(before_record, 0.01, 1000, settings), 0u);
  EXPECT_EQ(earliest_onset(past_the_end, 0.01, 1000, settings), 999u);
}

// A steady sine after the onset: its energy grows in proportion to time,
// so 95 % of it has arrived at 95 % of the way to the end.
TEST(RecordWindowsTest, EnergyEndOfASteadySignal) {
  metrics::ThreeComponents r;
  r.dt = 0.01;
  for (auto& v : r.values) v.assign(10000, 0.0);
  for (std::size_t i = 2000; i < 10000; ++i) {
    r.values[1][i] = std::sin(0.1 * std::numbers::pi * static_cast<double>(i));
  }
  const std::size_t end = energy_end(r, 2000, 0.95);
  EXPECT_NEAR(static_cast<double>(end), 2000 + 0.95 * 8000, 10);
  EXPECT_EQ(energy_end(r, 10000, 0.95), 10000u);
  metrics::ThreeComponents quiet = r;
  for (auto& v : quiet.values) v.assign(10000, 0.0);
  EXPECT_EQ(energy_end(quiet, 100, 0.95), 10000u);
}

}  // namespace
}  // namespace smproc::quality
