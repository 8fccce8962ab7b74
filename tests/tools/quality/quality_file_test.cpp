// quality.json written and read back, its faults refused; the event's
// times read from the record description.
#include "quality/quality_file.h"

#include <gtest/gtest.h>

#include "quality/event_context.h"

namespace smproc::quality {
namespace {

// Fills every field: one component band absent, a reason holding quotes, and three-component
// signal and noise spectra over three frequencies.
QualitySummary example() {
  QualitySummary s;
  s.interval_s = 0.01;
  s.samples = 11400;
  s.onset_s = 13.93;
  s.signal_end_s = 59.68;
  s.snr_threshold = 3;
  s.floor_hz = 0.1335;
  s.band = Band{0.0718, 43.68};
  s.component_bands = {Band{0.07, 44.0}, std::nullopt, Band{0.1, 9.5}};
  s.corners = {0.0944, 0.189, 18.8, 37.5};
  s.qa = "clipped;tail";
  // The quotes in this reason must survive JSON escaping on the round trip.
  s.flags = {{Flag::kClipped, "EW: 12 equal samples"},
             {Flag::kTail, "NS: \"drift\""}};
  s.spectra.frequencies = {0.1, 1, 10};
  s.spectra.signal = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}};
  s.spectra.noise = {{{0.1, 0.2, 0.3}, {0.4, 0.5, 0.6}, {0.7, 0.8, 0.9}}};
  return s;
}

TEST(QualityFileTest, ReadsBackWhatItWrites) {
  const QualitySummary s = example();
  QualitySummary back;
  std::string err;
  // Doubles are compared with exact equality, so the writer must print digits enough to read back
  // the same value.
  ASSERT_TRUE(parse_quality_file(quality_file_text(s), &back, &err)) << err;
  EXPECT_EQ(back.interval_s, s.interval_s);
  EXPECT_EQ(back.samples, s.samples);
  EXPECT_EQ(back.onset_s, s.onset_s);
  EXPECT_EQ(back.signal_end_s, s.signal_end_s);
  EXPECT_EQ(back.floor_hz, s.floor_hz);
  ASSERT_TRUE(back.band);
  EXPECT_EQ(back.band->high, 43.68);
  EXPECT_FALSE(back.component_bands[1]);
  EXPECT_EQ(back.component_bands[2]->low, 0.1);
  EXPECT_EQ(back.corners, s.corners);
  EXPECT_EQ(back.qa, s.qa);
  ASSERT_EQ(back.flags.size(), 2u);
  EXPECT_EQ(back.flags[1].flag, Flag::kTail);
  EXPECT_EQ(back.flags[1].why, "NS: \"drift\"");
  EXPECT_EQ(back.spectra.frequencies, s.spectra.frequencies);
  EXPECT_EQ(back.spectra.signal, s.spectra.signal);
  EXPECT_EQ(back.spectra.noise, s.spectra.noise);

  // An absent floor and an absent band must read back as absent, not as zero.
  QualitySummary none = example();
  none.floor_hz.reset();
  none.band.reset();
  ASSERT_TRUE(parse_quality_file(quality_file_text(none), &back, &err)) << err;
  EXPECT_FALSE(back.floor_hz);
  EXPECT_FALSE(back.band);
}

// Each faulty text changes one spot of a valid file. `replaced` fails the test if the spot is
// missing, so a change to the writer's format cannot silently make a case pass. Each case must
// give false and a non-empty err. In the last case, dropping "0.7," leaves a noise spectrum of two
// values against three frequencies.
TEST(QualityFileTest, RefusesWhatIsNotOne) {
  std::string good = quality_file_text(example());
  const auto replaced = [&](std::string_view from, std::string_view to) {
    std::string t = good;
    const std::size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return t.replace(at, from.size(), to);
  };
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"not JSON", "{\"schema\": "},
      {"not an object", "[1, 2]"},
      {"another schema", replaced("smproc-quality/1", "smproc-record/1")},
      {"corners not numbers", replaced("0.0944", "\"low\"")},
      {"onset missing", replaced("\"onset_s\"", "\"start_s\"")},
      {"a spectrum too short", replaced("0.7,", "")},
  };
  for (const auto& c : cases) {
    QualitySummary s;
    std::string err;
    EXPECT_FALSE(parse_quality_file(c.text, &s, &err)) << c.what;
    EXPECT_FALSE(err.empty()) << c.what;
  }
}

// Only "YYYY-MM-DDThh:mm:ss[.fff]Z" is accepted. A date that does not exist (29 February 2023), a
// space for T, a missing Z, or hour 24 gives nullopt. For example, 2000-03-01 is 11016 days after
// 1970, and 11016 · 86400 = 951868800.
TEST(EventContextTest, SecondsOfUtcTimes) {
  const struct {
    const char* iso;
    std::optional<double> seconds;
  } cases[] = {{"1970-01-01T00:00:00Z", 0},
               {"2000-03-01T00:00:00Z", 951868800},
               {"2018-01-24T10:51:40.250Z", 1516791100.25},
               {"2024-02-29T23:59:59Z", 1709251199},
               {"2023-02-29T00:00:00Z", std::nullopt},
               {"2018-01-24 10:51:40Z", std::nullopt},
               {"2018-01-24T10:51:40", std::nullopt},
               {"2018-01-24T24:00:00Z", std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(utc_seconds(c.iso), c.seconds) << c.iso;
  }
}

// An empty description gives neither magnitude nor origin offset. The offset is the origin time
// minus the record start: 10:51:00 − 10:51:40 = −40 s, negative when the record begins after the
// origin.
TEST(EventContextTest, FromTheRecordDescription) {
  tools::RecordDescription d;
  EXPECT_FALSE(event_context(d).magnitude);
  EXPECT_FALSE(event_context(d).origin_offset_s);
  d.event.magnitude = 6.2;
  d.epicentral_distance_km = 87.5;
  d.event.origin_time_utc = "2018-01-24T10:51:00Z";
  d.record_start_utc = "2018-01-24T10:51:40Z";
  const EventContext e = event_context(d);
  EXPECT_EQ(e.magnitude, 6.2);
  EXPECT_EQ(e.distance_km, 87.5);
  EXPECT_EQ(e.origin_offset_s, -40);
}

}  // namespace
}  // namespace smproc::quality
