// What the record files' headers say: station, component, quantity and
// unit, origin and magnitude, wherever the lines put them.
#include "metrics/record_header.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/child_process.h"

namespace smproc::metrics {
namespace {

// Each case pairs a record's first two header lines with the RecordInfo expected from them. An
// item a line does not state stays an empty string, and the quantity stays nullopt, as the last
// cases show.
TEST(RecordHeaderTest, FindsEachItemWhereverTheLinesPutIt) {
  const struct {
    const char* line1;
    const char* line2;
    RecordInfo want;
  } cases[] = {
      // As smconvert writes them.
      {"Station AOM006 NS component acceleration (gal) from "
       "AOM0061801241951.NS (K-NET)",
       "Origin 2018/01/24 19:51:00 JST M6.2, record start 2018/01/24 "
       "19:51:40 JST, 100Hz, 11400 samples, scale 7845(gal)/8223790",
       {"AOM006", "NS", Quantity::kAcceleration, "gal",
        "2018/01/24 19:51:00 JST", "M6.2"}},
      // The example record's older layout: origin in lower case, no zone.
      {"Station AOM006 EW component acceleration (gal) source: somewhere",
       "dt=0.01 s npts=11400 file AOM0061801241951.EW scale "
       "7845(gal)/8223790 origin 2018/01/24 19:51:00 M6.2",
       {"AOM006", "EW", Quantity::kAcceleration, "gal", "2018/01/24 19:51:00",
        "M6.2"}},
      // Another writer's order and words.
      {"UD velocity (cm/s) recorded at station KMM011, Mw7.0",
       "origin: 2016-04-16 01:25:05 UTC",
       {"KMM011", "UD", Quantity::kVelocity, "cm/s", "2016-04-16 01:25:05 UTC",
        "Mw7.0"}},
      {"ORIGIN 2016-04-16 01:25:05 UTC",
       "",
       {"", "", std::nullopt, "", "2016-04-16 01:25:05 UTC", ""}},
      // Dates written otherwise, up to the end of their item; an origin
      // not known.
      {"Station NZ.WTMC NS component acceleration (gal) from x.V1A",
       "Origin 2016 November 13         11:02:56 UT, record start not stated",
       {"NZ.WTMC", "NS", Quantity::kAcceleration, "gal",
        "2016 November 13 11:02:56 UT", ""}},
      {"Station CE.23837 EW component acceleration (gal)",
       "Origin To be determined, record start 8/29/2018",
       {"CE.23837", "EW", Quantity::kAcceleration, "gal", "", ""}},
      {"",
       "Origin 2020 5 1 12:00 M5.1",
       {"", "", std::nullopt, "", "2020 5 1 12:00", "M5.1"}},
      // Free text that says none of it.
      {"NIED record", "converted by hand", {}},
      {"", "", {}},
  };
  // Each field is checked on its own, so a failure names the item that went wrong rather than the
  // whole RecordInfo.
  for (const auto& c : cases) {
    const RecordInfo got = parse_record_header(c.line1, c.line2);
    EXPECT_EQ(got.station, c.want.station) << c.line1;
    EXPECT_EQ(got.component, c.want.component) << c.line1;
    EXPECT_EQ(got.quantity, c.want.quantity) << c.line1;
    EXPECT_EQ(got.unit, c.want.unit) << c.line1;
    // Only the origin check prints both lines, since the cases put the origin on either line.
    EXPECT_EQ(got.origin, c.want.origin) << c.line1 << " / " << c.line2;
    EXPECT_EQ(got.magnitude, c.want.magnitude) << c.line1;
  }
}

TEST(RecordHeaderTest, ReadsTheFolderTakingEachItemFromTheFirstFileThatSaysIt) {
  using smproc::testing::ScratchDir;
  using smproc::testing::write_file;
  // A fresh scratch folder, so the first read sees no record files at all.
  ScratchDir dir;
  // With no files to read, event_line comes back as an empty string rather than a failure.
  EXPECT_EQ(read_record_info(dir.path()).event_line(), "");
  // NS names no origin; EW does.
  write_file(dir.path() / "qm_velardNS",
             "Station AOM006 NS component acceleration (gal)\nno origin "
             "here\n 1 2 3 4 5\n");
  // This file gives station XXX and unit m/s2, yet the checks below expect AOM006 and gal from the
  // NS file. The NS file's values win for the items both files state. The origin comes from here
  // only because NS has none.
  write_file(dir.path() / "qm_velardEW",
             "Station XXX EW component acceleration (m/s2)\nOrigin 2018/01/24 "
             "19:51:00 JST M6.2\n 1 2 3 4 5\n");
  const RecordInfo info = read_record_info(dir.path());
  EXPECT_EQ(info.station, "AOM006");
  EXPECT_EQ(info.unit, "gal");
  // The component is left empty once the files are combined, although NS and EW each name their
  // own.
  EXPECT_EQ(info.component, "");
  // Worked example: station "AOM006", then ", origin ", then origin "2018/01/24 19:51:00 JST", a
  // space and magnitude "M6.2".
  EXPECT_EQ(info.event_line(), "AOM006, origin 2018/01/24 19:51:00 JST M6.2");
}

// The origin is split at its first space: the date comes before it and the time after, with the
// zone dropped. "2018/01/24" alone has no time, so origin_time is empty.
TEST(RecordHeaderTest, OriginDateTimeAndMagnitudeNumberForTheFlatfile) {
  const struct {
    const char* origin;
    const char* magnitude;
    const char* date;
    const char* time;
    const char* number;
  } cases[] = {
      {"2018/01/24 19:51:00 JST", "M6.2", "2018/01/24", "19:51:00", "6.2"},
      {"2016-04-16 01:25:05 UTC", "Mw7.0", "2016-04-16", "01:25:05", "7.0"},
      {"2018/01/24", "", "2018/01/24", "", ""},
      {"", "Mj5", "", "", "5"},
  };
  for (const auto& c : cases) {
    // Only origin and magnitude are set, so the three accessors are shown to depend on those two
    // fields alone.
    RecordInfo info;
    info.origin = c.origin;
    info.magnitude = c.magnitude;
    EXPECT_EQ(info.origin_date(), c.date) << c.origin;
    EXPECT_EQ(info.origin_time(), c.time) << c.origin;
    // The magnitude's letter prefix is stripped: "Mw7.0" gives "7.0", and "Mj5" gives "5" without
    // an added decimal.
    EXPECT_EQ(info.magnitude_value(), c.number) << c.magnitude;
  }
}

}  // namespace
}  // namespace smproc::metrics
