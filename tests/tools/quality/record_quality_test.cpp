// The whole judgement against known truth: synthetic records with a known
// band give that band within the documented tolerance and corners around
// it; a clipped record, a record without pre-event noise and a noisy one
// are flagged, and still get corners.
#include "quality/record_quality.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "synthetic_record.h"

namespace smproc::quality {
namespace {

using testing::synthetic_record;
using testing::SyntheticSpec;

// The band found lies within this factor of the true band's edges: the
// smoothing window (bandwidth 40, main lobe a factor 10^(π/40) = 1.2 each
// way) spreads a sharp band edge, and the smoothed spectra of windows tens
// of seconds long scatter about their expected values by tens of percent
// near the lowest frequencies.
constexpr double kBandTolerance = 1.3;

// One step between the spectra's centres (40 per decade): the shared band
// and each component's band are found on the same centres but interpolated
// between different ratios.
const double kCentreStep = std::pow(10.0, 1.0 / 40);

TEST(RecordQualityTest, SyntheticBandIsFoundAndCornersPlacedAroundIt) {
  const struct {
    double low, high;  // Hz
    double noise_rms;  // against shaking of rms 50
  } cases[] = {{0.3, 10, 0.05},
               {1, 20, 0.05},
               {0.15, 3, 0.02},
               {2, 8, 0.05},
               {0.5, 15, 0.5}};
  for (const auto& c : cases) {
    SyntheticSpec s;
    s.band_low = c.low;
    s.band_high = c.high;
    s.noise_rms = c.noise_rms;
    const RecordQuality q = assess_record(synthetic_record(s), {});
    ASSERT_TRUE(q.band) << c.low << "-" << c.high;
    EXPECT_GT(q.band->low, c.low / kBandTolerance) << c.low << "-" << c.high;
    EXPECT_LT(q.band->low, c.low * kBandTolerance) << c.low << "-" << c.high;
    EXPECT_GT(q.band->high, c.high / kBandTolerance) << c.low << "-" << c.high;
    EXPECT_LT(q.band->high, c.high * kBandTolerance) << c.low << "-" << c.high;
    for (std::size_t k = 0; k < 3; ++k) {
      ASSERT_TRUE(q.component_bands[k]);
      EXPECT_GE(q.component_bands[k]->high * kCentreStep, q.band->high);
      EXPECT_LE(q.component_bands[k]->low / kCentreStep, q.band->low);
    }
    // The ramps straddle the band's edges.
    EXPECT_LT(q.corners[0], q.band->low);
    EXPECT_GT(q.corners[1], q.band->low);
    EXPECT_LT(q.corners[2], q.band->high);
    EXPECT_GT(q.corners[3], q.band->high);
    EXPECT_EQ(q.qa(), "") << c.low << "-" << c.high << ": "
                          << (q.flags.empty() ? "" : q.flags[0].why);
    EXPECT_NEAR(static_cast<double>(q.windows.onset) * s.dt, s.onset, 1);
  }
}

TEST(RecordQualityTest, MagnitudeFloorRaisesTheHighPass) {
  SyntheticSpec s;
  s.band_low = 0.1;
  s.band_high = 10;
  const metrics::ThreeComponents r = synthetic_record(s);
  EventContext event;
  event.magnitude = 4.5;  // source corner near 0.95 Hz
  const RecordQuality q = assess_record(r, event);
  ASSERT_TRUE(q.floor_hz);
  EXPECT_NEAR(*q.floor_hz, 0.946, 0.01);
  EXPECT_NEAR(q.corners[0] * q.corners[1], *q.floor_hz * *q.floor_hz, 0.01);
  EXPECT_EQ(q.qa(), "");
}

TEST(RecordQualityTest, HorizontalsShareTheNarrowerBand) {
  SyntheticSpec wide;
  wide.band_low = 0.2;
  wide.band_high = 15;
  SyntheticSpec narrow = wide;
  narrow.band_low = 1;
  narrow.band_high = 5;
  metrics::ThreeComponents r = synthetic_record(wide);
  r.values[1] = synthetic_record(narrow).values[1];  // EW
  const RecordQuality q = assess_record(r, {});
  ASSERT_TRUE(q.band && q.component_bands[0] && q.component_bands[1]);
  EXPECT_NEAR(q.band->low, q.component_bands[1]->low, 0.05);
  EXPECT_NEAR(q.band->high, q.component_bands[1]->high, 0.3);
  EXPECT_LT(q.component_bands[0]->low, 0.5 * q.band->low);
}

TEST(RecordQualityTest, FlaggedRecordsSayWhyAndStillGetCorners) {
  const QualitySettings settings;
  const auto with = [](auto change) {
    SyntheticSpec s;
    change(s);
    return synthetic_record(s);
  };
  // Clipped: the NS shaking cut at a third of its peak.
  metrics::ThreeComponents clipped = with([](SyntheticSpec&) {});
  for (double& v : clipped.values[0]) v = std::clamp(v, -60.0, 60.0);
  // Shaking from the first second.
  const metrics::ThreeComponents early =
      with([](SyntheticSpec& s) { s.onset = 1; });
  // Noise as strong as the shaking.
  const metrics::ThreeComponents noisy =
      with([](SyntheticSpec& s) { s.noise_rms = 50; });
  // Twelve seconds of record.
  metrics::ThreeComponents short_record = with([](SyntheticSpec&) {});
  for (auto& v : short_record.values) v.resize(1200);
  // A record cut while it still shakes.
  metrics::ThreeComponents cut =
      with([](SyntheticSpec& s) { s.plateau = 200; });
  // An offset and a slow drift, no shaking: hardly ever crosses zero.
  metrics::ThreeComponents drift = with([](SyntheticSpec& s) {
    s.shaking_rms = 0;
    s.noise_rms = 0.001;
  });
  for (auto& v : drift.values) {
    for (std::size_t i = 0; i < v.size(); ++i)
      v[i] += 1 + 1e-4 * static_cast<double>(i);
  }

  const struct {
    const char* what;
    const metrics::ThreeComponents* record;
    Flag flag;
  } cases[] = {{"clipped", &clipped, Flag::kClipped},
               {"early", &early, Flag::kNoPreEventNoise},
               {"early", &early, Flag::kLowSnr},
               {"noisy", &noisy, Flag::kLowSnr},
               {"short", &short_record, Flag::kTooShort},
               {"cut", &cut, Flag::kTooShort},
               {"drift", &drift, Flag::kFewZeroCrossings}};
  for (const auto& c : cases) {
    const RecordQuality q = assess_record(*c.record, {}, settings);
    EXPECT_TRUE(q.has(c.flag)) << c.what << ": " << q.qa();
    const std::string name(flag_name(c.flag));
    EXPECT_NE(q.qa().find(name), std::string::npos) << c.what;
    for (const FlagNote& n : q.flags) EXPECT_FALSE(n.why.empty()) << c.what;
    EXPECT_GT(q.corners[0], 0) << c.what;
    EXPECT_LE(q.corners[0], q.corners[1]) << c.what;
    EXPECT_LE(q.corners[1], q.corners[2]) << c.what;
    EXPECT_LE(q.corners[2], q.corners[3]) << c.what;
  }
  // Without pre-event noise the band is the fallback: 0.1 Hz up to the
  // low-pass limit.
  const RecordQuality e = assess_record(early, {}, settings);
  EXPECT_FALSE(e.band);
  EXPECT_EQ(e.corners[0], 0.0707);
  EXPECT_EQ(e.corners[3], 37.5);
}

TEST(RecordQualityTest, FlagNamesReadBack) {
  for (const Flag f : {Flag::kClipped, Flag::kNoPreEventNoise, Flag::kLowSnr,
                       Flag::kFewZeroCrossings, Flag::kTail, Flag::kTooShort,
                       Flag::kEdgePeak}) {
    EXPECT_EQ(flag_from_name(flag_name(f)), f);
  }
  EXPECT_FALSE(flag_from_name("fine"));
  RecordQuality q;
  q.flags = {
      {Flag::kClipped, "NS"}, {Flag::kClipped, "EW"}, {Flag::kTail, "UD"}};
  EXPECT_EQ(q.qa(), "clipped;tail");
}

TEST(RecordQualityTest, MissingComponentsAreLeftOut) {
  SyntheticSpec s;
  metrics::ThreeComponents r = synthetic_record(s);
  std::fill(r.values[2].begin(), r.values[2].end(), 0.0);
  const RecordQuality q = assess_record(r, {});
  EXPECT_EQ(q.present, (std::array<bool, 3>{true, true, false}));
  EXPECT_FALSE(q.component_bands[2]);
  EXPECT_EQ(q.qa(), "");
}

}  // namespace
}  // namespace smproc::quality
