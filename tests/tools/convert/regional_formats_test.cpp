// The formats of the Taiwan, Mexico, Chile, Iran, Los Angeles (USC) and
// SAC files on real records: every component's count, interval, station,
// times and the peak of its data in gal, as read from the files
// independently of the readers (PROVENANCE.md of each folder); the peaks
// the files' own headers state; byte-swapped SAC; time-value pairs made
// even.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "convert/source_formats.h"
#include "convert/source_record.h"
#include "convert/time_value_pairs.h"
#include "support/child_process.h"
#include "tools/support/stated_description.h"

namespace smproc::tools {
namespace {

namespace fs = std::filesystem;
using smproc::testing::signed_peak;

// Resolves fixtures from the source tree through the compile-time SMPROC_SOURCE_DIR, so the tests
// do not depend on the working directory they are run from.
fs::path variants_dir() {
  return fs::path(SMPROC_SOURCE_DIR) / "tests/tools/data/variants";
}

// One row of expectations for a single channel of a single file; several rows usually name the
// same file, which read_variant reads only once.
struct ComponentCase {
  const char* file;  // under the variants folder
  SourceFormat format;
  const char* channel;
  std::size_t samples;
  double interval;
  double peak_gal;      // the data's sample of largest magnitude
  const char* station;  // the label: "N.STA" or "STA"
  const char* start;    // as written; "" when the file states none
  const char* origin;
};

// Reads one file as the content says it is, SAC in m/s^2; each file once.
const std::vector<Channel>& read_variant(const char* file,
                                         SourceFormat expected) {
  // Cache keyed by the relative path, shared by every test in this file, so a file read for one
  // test is not read again by another. std::map keeps references to its values valid across later
  // insertions, which is what lets the returned reference outlive further calls.
  static std::map<std::string, std::vector<Channel>> read;
  const auto known = read.find(file);
  if (known != read.end()) return known->second;
  const std::string bytes = smproc::testing::read_file(variants_dir() / file);
  // The detected format is checked only on the first read of a file, but the read itself always
  // uses the expected format, so a detection failure does not also hide the reader's results.
  EXPECT_EQ(detect_format(bytes), expected) << file;
  std::vector<Channel> channels;
  std::string err;
  // A failed read is reported here, yet its (possibly empty) channel list is still cached, so
  // every later row for that file then stops at the ASSERT_NE on find_channel instead of reading
  // the file again.
  EXPECT_TRUE(
      read_source(file, bytes, expected, {{}, "m/s^2"}, &channels, &err))
      << err;
  return read[file] = std::move(channels);
}

// Linear search returning the first channel whose name matches; nullptr when none does, which
// callers turn into a fatal assertion before dereferencing.
const Channel* find_channel(const std::vector<Channel>& channels,
                            const char* name) {
  for (const Channel& c : channels) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

void expect_component(const ComponentCase& k) {
  // The file and channel go into every failure message from the checks below, since all rows run
  // through the same lines.
  SCOPED_TRACE(std::string(k.file) + " " + k.channel);
  const std::vector<Channel>& channels = read_variant(k.file, k.format);
  const Channel* c = find_channel(channels, k.channel);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->gal.size(), k.samples);
  // The interval is compared almost exactly: 0.005 or 0.02 as written in the table must come out
  // of the header, not from a computed rate.
  EXPECT_NEAR(c->interval, k.interval, 1e-12);
  // signed_peak keeps the sign, so a row with -2.273 fails if the reader returns the data flipped,
  // even though the magnitude matches.
  EXPECT_NEAR(signed_peak(c->gal), k.peak_gal, 1e-5);
  // station_label joins network and station as "N.STA" when there is a network, so the SAC rows
  // expect "UW.ALCT" while the CWB rows expect just "EAS".
  EXPECT_EQ(station_label(*c), k.station);
  EXPECT_EQ(c->start, k.start);
  EXPECT_EQ(c->origin, k.origin);
  // The peak the file's own header states holds for the data.
  smproc::testing::expect_stated_peak(*c);
}

// Short aliases so the case tables stay one row per line pair.
constexpr SourceFormat kCwb = SourceFormat::kCwb;
constexpr SourceFormat kUnam = SourceFormat::kUnam;
constexpr SourceFormat kRenadic = SourceFormat::kRenadic;
constexpr SourceFormat kBhrc = SourceFormat::kBhrc;
constexpr SourceFormat kUsc = SourceFormat::kUsc;
constexpr SourceFormat kSac = SourceFormat::kSac;

TEST(RegionalFormatsTest, CwbComponentsReadAsChecked) {
  // The same start and origin strings are expected from all three CWB stations, so the reader must
  // copy them as written, including the "(GMT+08)" suffix, without converting.
  const char* eas_start = "2018/02/06-23:50:29.000 (GMT+08)";
  const char* origin = "2018/02/06-23:50:42 (GMT+08)";
  const ComponentCase cases[] = {
      {"cwb/1-EAS.dat", kCwb, "U", 6000, 0.02, -0.837, "EAS", eas_start,
       origin},
      {"cwb/1-EAS.dat", kCwb, "N", 6000, 0.02, -2.273, "EAS", eas_start,
       origin},
      {"cwb/1-EAS.dat", kCwb, "E", 6000, 0.02, 1.017, "EAS", eas_start, origin},
      {"cwb/2-ECU.dat", kCwb, "U", 6000, 0.02, 1.196, "ECU", eas_start, origin},
      {"cwb/2-ECU.dat", kCwb, "N", 6000, 0.02, -2.931, "ECU", eas_start,
       origin},
      {"cwb/2-ECU.dat", kCwb, "E", 6000, 0.02, -2.811, "ECU", eas_start,
       origin},
      {"cwb/2-EGF.dat", kCwb, "U", 6000, 0.02, -7.118, "EGF", eas_start,
       origin},
      {"cwb/2-EGF.dat", kCwb, "N", 6000, 0.02, -4.546, "EGF", eas_start,
       origin},
      {"cwb/2-EGF.dat", kCwb, "E", 6000, 0.02, 5.025, "EGF", eas_start, origin},
  };
  // Each row is independent: a failing ASSERT inside expect_component ends only that call, and the
  // loop goes on to the next row.
  for (const ComponentCase& k : cases) expect_component(k);
}

TEST(RegionalFormatsTest, UnamComponentsReadAsChecked) {
  // All three UNAM stations share the origin, but each has its own start, and the precision of the
  // seconds differs per file ("18:14:18" versus "18:14:44.000"), so starts are compared as text
  // exactly as written.
  const char* origin = "2017/09/19 18:14:40 GMT";
  const ComponentCase cases[] = {
      {"unam/ACAC1709.191", kUnam, "V", 35600, 0.005, 25.6114, "ACAC",
       "2017/09/19 18:14:18 GMT", origin},
      {"unam/ACAC1709.191", kUnam, "N00E", 35600, 0.005, 58.7394, "ACAC",
       "2017/09/19 18:14:18 GMT", origin},
      {"unam/ACAC1709.191", kUnam, "N90E", 35600, 0.005, -42.3377, "ACAC",
       "2017/09/19 18:14:18 GMT", origin},
      {"unam/CANA1709.191", kUnam, "N00E", 43200, 0.005, 9.1444, "CANA",
       "2017/09/19 18:14:44.000 GMT", origin},
      {"unam/CANA1709.191", kUnam, "N90E", 43200, 0.005, 9.2351, "CANA",
       "2017/09/19 18:14:44.000 GMT", origin},
      {"unam/CANA1709.191", kUnam, "V", 43200, 0.005, -7.8725, "CANA",
       "2017/09/19 18:14:44.000 GMT", origin},
      {"unam/PZPU1709.191", kUnam, "V", 48600, 0.005, 53.3781, "PZPU",
       "2017/09/19 18:14:03.284 GMT", origin},
      {"unam/PZPU1709.191", kUnam, "N00E", 48600, 0.005, 119.9722, "PZPU",
       "2017/09/19 18:14:03.284 GMT", origin},
      {"unam/PZPU1709.191", kUnam, "N90E", 48600, 0.005, -92.5023, "PZPU",
       "2017/09/19 18:14:03.284 GMT", origin},
  };
  for (const ComponentCase& k : cases) expect_component(k);
}

TEST(RegionalFormatsTest, RenadicComponentsReadAsChecked) {
  const char* huara = "renadic/huara0911131.v1";
  const char* arica = "renadic/arica0911131.v1";
  const char* angol1 = "renadic/angol1002271/angol1002271parte1.v1";
  const char* angol2 = "renadic/angol1002271/angol1002271parte2.v1";
  const char* stgo1 =
      "renadic/stgopenalolen1002271/stgopenalolen1002271parte1.v1";
  const char* stgo2 =
      "renadic/stgopenalolen1002271/stgopenalolen1002271parte2.v1";
  // The full station name with an N-tilde, given as a UTF-8 escape; for these two files the label
  // is that name, spaces included, rather than a short code.
  const char* stgo = "SANTIAGO PE\u00d1ALOLEN";
  // The two-part ANGOL and Santiago records are separate files with their own starts; each part is
  // checked on its own counts, and stgo2 has 9100 samples where the others have 10000.
  const ComponentCase cases[] = {
      {huara, kRenadic, "L", 5671, 0.005, 109.834480, "HUARA",
       "01/01/1980 0:00:00", "01/01/1980 0:00:00 GMT"},
      {huara, kRenadic, "V", 5671, 0.005, 99.047165, "HUARA",
       "01/01/1980 0:00:00", "01/01/1980 0:00:00 GMT"},
      {huara, kRenadic, "T", 5671, 0.005, 119.837263, "HUARA",
       "01/01/1980 0:00:00", "01/01/1980 0:00:00 GMT"},
      {arica, kRenadic, "NS", 26600, 0.005, 50.896513, "ARICA",
       "11/13/2009 3:05:27", "11/13/2009 3:05:27 GMT"},
      {arica, kRenadic, "V", 26600, 0.005, -28.537351, "ARICA",
       "11/13/2009 3:05:27", "11/13/2009 3:05:27 GMT"},
      {arica, kRenadic, "EW", 26600, 0.005, -55.603705, "ARICA",
       "11/13/2009 3:05:27", "11/13/2009 3:05:27 GMT"},
      {angol1, kRenadic, "EW", 10000, 0.01, -668.617397, "ANGOL",
       "02/27/2010 3:53:52", "02/27/2010 3:53:52 GMT"},
      {angol1, kRenadic, "NS", 10000, 0.01, -910.351319, "ANGOL",
       "02/27/2010 3:53:52", "02/27/2010 3:53:52 GMT"},
      {angol1, kRenadic, "V", 10000, 0.01, -275.762998, "ANGOL",
       "02/27/2010 3:53:52", "02/27/2010 3:53:52 GMT"},
      {angol2, kRenadic, "EW", 10000, 0.01, -216.334699, "ANGOL",
       "02/27/2010 3:55:23", "02/27/2010 3:55:23 GMT"},
      {angol2, kRenadic, "NS", 10000, 0.01, 244.087518, "ANGOL",
       "02/27/2010 3:55:23", "02/27/2010 3:55:23 GMT"},
      {angol2, kRenadic, "V", 10000, 0.01, -171.910574, "ANGOL",
       "02/27/2010 3:55:23", "02/27/2010 3:55:23 GMT"},
      {stgo1, kRenadic, "EW", 10000, 0.01, 287.432911, stgo,
       "02/27/2010 3:06:12", "02/27/2010 3:06:12 GMT"},
      {stgo1, kRenadic, "NS", 10000, 0.01, 289.296175, stgo,
       "02/27/2010 3:06:12", "02/27/2010 3:06:12 GMT"},
      {stgo1, kRenadic, "V", 10000, 0.01, 274.193934, stgo,
       "02/27/2010 3:06:12", "02/27/2010 3:06:12 GMT"},
      {stgo2, kRenadic, "EW", 9100, 0.01, 217.119231, stgo,
       "02/27/2010 3:07:42", "02/27/2010 3:07:42 GMT"},
      {stgo2, kRenadic, "NS", 9100, 0.01, 214.471435, stgo,
       "02/27/2010 3:07:42", "02/27/2010 3:07:42 GMT"},
      {stgo2, kRenadic, "V", 9100, 0.01, 164.457521, stgo, "02/27/2010 3:07:42",
       "02/27/2010 3:07:42 GMT"},
  };
  for (const ComponentCase& k : cases) expect_component(k);
}

TEST(RegionalFormatsTest, BhrcComponentsReadAsChecked) {
  // The origin keeps the file's run of spaces between date and time; the start is "" because these
  // files state none.
  const char* origin = "2012/08/11   12:23:16";
  const ComponentCase cases[] = {
      {"bhrc/5520-1.V1", kBhrc, "L1", 15616, 0.005, 190.558900, "5520/01", "",
       origin},
      {"bhrc/5520-1.V1", kBhrc, "V2", 15616, 0.005, 97.937444, "5520/01", "",
       origin},
      {"bhrc/5520-1.V1", kBhrc, "T3", 15616, 0.005, 256.834202, "5520/01", "",
       origin},
      {"bhrc/5522-1.V1", kBhrc, "L1", 9984, 0.005, 15.642784, "5522/01", "",
       origin},
      {"bhrc/5522-1.V1", kBhrc, "V2", 9984, 0.005, 7.503529, "5522/01", "",
       origin},
      {"bhrc/5522-1.V1", kBhrc, "T3", 9984, 0.005, 12.130532, "5522/01", "",
       origin},
      {"bhrc/5528-1.V1", kBhrc, "L1", 15360, 0.005, 47.012198, "5528/01", "",
       origin},
      {"bhrc/5528-1.V1", kBhrc, "V2", 15360, 0.005, -28.626396, "5528/01", "",
       origin},
      {"bhrc/5528-1.V1", kBhrc, "T3", 15360, 0.005, 37.464247, "5528/01", "",
       origin},
  };
  for (const ComponentCase& k : cases) expect_component(k);
}

// Volume I pairs are uneven: they are read onto a 0.001 s grid from the
// first time to the last, on which every written time lies, so the
// count is (last time / 0.001) + 1 and the peak stays the written one.
TEST(RegionalFormatsTest, UscComponentsReadAsChecked) {
  // For USC both start and origin are the same header text, so each row passes it twice.
  const char* e0 = "JAN 17, 1994 -1230 GMT";
  const char* pv = "OCT 01, 1987 -1442 GMT";
  // Counts follow the grid rule above: 30014 samples at 0.001 s means the last written time is
  // 30.013 s, since 30.013 / 0.001 + 1 = 30014. The 017m30bt row at 0.02 s is already evenly
  // sampled.
  const ComponentCase cases[] = {
      {"usc/017m30lw.e0/017m30lw.e0a", kUsc, "S05W", 30014, 0.001, 152.983740,
       "USC.0017", e0, e0},
      {"usc/017m30lw.e0/017m30lw.e0b", kUsc, "UP", 30035, 0.001, -109.148015,
       "USC.0017", e0, e0},
      {"usc/017m30lw.e0/017m30lw.e0c", kUsc, "S85E", 30032, 0.001, -99.047165,
       "USC.0017", e0, e0},
      {"usc/whittier87_vol1/274o42pv.s0a", kUsc, "S58W", 11436, 0.001, 6.962721,
       "USC.0042", pv, pv},
      {"usc/whittier87_vol1/274o42pv.s0b", kUsc, "UP", 11446, 0.001, -10.493116,
       "USC.0042", pv, pv},
      {"usc/whittier87_vol1/274o42pv.s0c", kUsc, "S32E", 11451, 0.001, 6.472389,
       "USC.0042", pv, pv},
      {"usc/017m30bt.s0a", kUsc, "N08W", 1887, 0.02, 242.395000, "USC.0061", e0,
       e0},
      {"usc/017m30cc.y0a", kUsc, "N00W", 31027, 0.001, 398.542256, "USC.0057",
       e0, e0},
  };
  for (const ComponentCase& k : cases) expect_component(k);
}

TEST(RegionalFormatsTest, SacComponentsReadAsChecked) {
  // In every row the origin is the same while the starts differ by station; the origin lies 6.83 s
  // after the ALCT start.
  const ComponentCase cases[] = {
      {"sac/UW.ALCT/ALCTENE.UW..sac", kSac, "ENE", 10400, 0.01, -40.708804,
       "UW.ALCT", "2001-02-28T18:54:26.000Z", "2001-02-28T18:54:32.830Z"},
      {"sac/UW.ALCT/ALCTENN.UW..sac", kSac, "ENN", 10400, 0.01, -42.172763,
       "UW.ALCT", "2001-02-28T18:54:26.000Z", "2001-02-28T18:54:32.830Z"},
      {"sac/BRIHN1.GS..sac", kSac, "HN1", 12500, 0.01, 90.131360, "GS.BRI",
       "2001-02-28T18:54:25.000Z", "2001-02-28T18:54:32.830Z"},
      {"sac/KIMRENN.UW..sac", kSac, "ENN", 12901, 0.01, -148.586226, "UW.KIMR",
       "2001-02-28T18:54:23.000Z", "2001-02-28T18:54:32.830Z"},
  };
  for (const ComponentCase& k : cases) expect_component(k);
}

// Which way each component points: the sensors' own azimuths where the
// file gives them, none where it does not.
TEST(RegionalFormatsTest, ComponentsPointWhereTheFilesSay) {
  const struct {
    const char* file;
    SourceFormat format;
    const char* channel;
    bool vertical;
    // The -1 sentinel stands for an absent optional, since no real azimuth is negative.
    double azimuth;  // -1: not stated
  } cases[] = {
      {"cwb/1-EAS.dat", kCwb, "U", true, -1},
      {"cwb/1-EAS.dat", kCwb, "E", false, 90},
      {"unam/ACAC1709.191", kUnam, "N90E", false, 90},
      {"bhrc/5520-1.V1", kBhrc, "L1", false, 352},
      {"bhrc/5520-1.V1", kBhrc, "T3", false, 82},
      {"bhrc/5520-1.V1", kBhrc, "V2", true, -1},
      {"renadic/huara0911131.v1", kRenadic, "L", false, -1},
      {"usc/017m30lw.e0/017m30lw.e0a", kUsc, "S05W", false, 185},
      {"usc/017m30lw.e0/017m30lw.e0c", kUsc, "S85E", false, 95},
      {"sac/UW.ALCT/ALCTENE.UW..sac", kSac, "ENE", false, 90},
      {"sac/BRIHN1.GS..sac", kSac, "HN1", false, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.file) + " " + k.channel);
    const std::vector<Channel>& channels = read_variant(k.file, k.format);
    const Channel* c = find_channel(channels, k.channel);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->vertical, k.vertical);
    // Presence is checked separately from the value, so a reader that returns 0 for an unstated
    // azimuth fails here instead of matching a north-pointing sensor.
    EXPECT_EQ(c->azimuth.has_value(), k.azimuth >= 0);
    if (c->azimuth && k.azimuth >= 0) {
      EXPECT_NEAR(*c->azimuth, k.azimuth, 1e-9);
    }
  }
}

// What each file states of its station and event, for the record
// description: names, positions, times in UTC (CWB's GMT+08 taken back 8
// hours; RENADIC's unset 1980 clock not a time), magnitudes with their type.
TEST(RegionalFormatsTest, DescriptionsSayWhatTheFilesState) {
  // Sentinel for "the file states no such number"; expect_value requires the optional to be empty
  // exactly when the table holds it.
  constexpr double kNone = 1e300;
  const struct {
    const char* file;
    SourceFormat format;
    const char* name;
    double latitude, longitude, elevation;
    const char* start_utc;   // "" when not known
    const char* origin_utc;  // "" when not known
    double magnitude;
    const char* magnitude_type;
    // CWB's 23:50:29 at GMT+08 becomes 15:50:29Z on the same day after subtracting 8 hours; USC
    // coordinates are degrees, minutes and seconds turned into decimal degrees, with west
    // longitudes negative.
    double event_latitude, event_longitude, depth_km;
  } cases[] = {
      {"cwb/2-ECU.dat", kCwb, "Chulu", 22.860, 121.092, kNone,
       "2018-02-06T15:50:29Z", "2018-02-06T15:50:42Z", 6.0, "Ml", 24.14, 121.69,
       10.0},
      {"unam/CANA1709.191", kUnam, "LAS CANAS", 18.567007, -101.977162, 340,
       "2017-09-19T18:14:44Z", "2017-09-19T18:14:40Z", 7.1, "M", 18.3353,
       -98.6763, 38.5},
      {"renadic/arica0911131.v1", kRenadic, "ARICA", -18.483, -70.314, kNone,
       "2009-11-13T03:05:27Z", "", kNone, "", kNone, kNone, kNone},
      {"renadic/huara0911131.v1", kRenadic, "HUARA", kNone, kNone, kNone, "",
       "", kNone, "", kNone, kNone, kNone},
      {"bhrc/5520-1.V1", kBhrc, "Ahar", 38.474, 47.059, 1360, "",
       "2012-08-11T12:23:16Z", 6.1, "Mw", 38.520, 46.860, 12},
      {"usc/017m30lw.e0/017m30lw.e0a", kUsc,
       "8510 WONDERLAND AVE., LOS ANGELES, CA", 34 + 6 / 60.0 + 52 / 3600.0,
       -(118 + 22 / 60.0 + 47 / 3600.0), kNone, "1994-01-17T12:30:00Z", "",
       kNone, "", 34 + 12 / 60.0 + 48 / 3600.0,
       -(118 + 32 / 60.0 + 13 / 3600.0), kNone},
      {"usc/017m30bt.s0a", kUsc,
       "BIG TUJUNGA STATION, ANGELES NATIONAL FOREST, CA",
       34 + 17 / 60.0 + 11 / 3600.0, -(118 + 13 / 60.0 + 31 / 3600.0), kNone,
       "1994-01-17T12:30:00Z", "", 6.7, "", 34 + 12 / 60.0 + 48 / 3600.0,
       -(118 + 32 / 60.0 + 13 / 3600.0), kNone},
      {"sac/UW.ALCT/ALCTENE.UW..sac", kSac, "", 47.6469, -122.0377, 55,
       "2001-02-28T18:54:26.000Z", "2001-02-28T18:54:32.830Z", 6.8, "", 47.149,
       -122.72667, kNone},
  };
  // Values are compared within 1e-4, enough for coordinates rounded in the file, and only when
  // both sides hold one.
  const auto expect_value = [](const std::optional<double>& v, double want,
                               const char* what) {
    EXPECT_EQ(v.has_value(), want != kNone) << what;
    if (v && want != kNone) {
      EXPECT_NEAR(*v, want, 1e-4) << what;
    }
  };
  // An absent text is compared as "", so the table cannot tell an absent start from an empty one.
  const auto expect_text = [](const std::optional<std::string>& v,
                              const char* want, const char* what) {
    EXPECT_EQ(v.value_or(""), want) << what;
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.file);
    const std::vector<Channel>& channels = read_variant(k.file, k.format);
    ASSERT_FALSE(channels.empty());
    // Station and event description is taken from the first channel only; the other channels of
    // the file are not checked here.
    const Channel& c = channels[0];
    EXPECT_EQ(c.station_name, k.name);
    expect_value(c.latitude, k.latitude, "latitude");
    expect_value(c.longitude, k.longitude, "longitude");
    expect_value(c.elevation_m, k.elevation, "elevation");
    expect_text(c.start_utc, k.start_utc, "start");
    expect_text(c.event.origin_time_utc, k.origin_utc, "origin");
    expect_value(c.event.magnitude, k.magnitude, "magnitude");
    expect_text(c.event.magnitude_type, k.magnitude_type, "magnitude type");
    expect_value(c.event.latitude, k.event_latitude, "event latitude");
    expect_value(c.event.longitude, k.event_longitude, "event longitude");
    expect_value(c.event.depth_km, k.depth_km, "depth");
  }
  // The agency's band of a corrected USC file, and the pairs' interpolation
  // of an uncorrected one, are said.
  const std::vector<Channel>& corrected =
      read_variant("usc/017m30bt.s0a", kUsc);
  // Corrected USC files carry the agency's filter bands as text; the test looks for the band
  // substring rather than the whole field.
  EXPECT_NE(corrected[0].agency_filter.find(".225- .325 AND 25.00-27.00 HZ"),
            std::string::npos)
      << corrected[0].agency_filter;
  const std::vector<Channel>& film =
      read_variant("usc/017m30lw.e0/017m30lw.e0a", kUsc);
  // The uneven USC pairs leave exactly one recorded change, the interpolation, and keep a count of
  // 7065 from before it, distinct from the 30014 grid samples expected for the same channel above.
  ASSERT_EQ(film[0].changes.size(), 1u);
  EXPECT_EQ(film[0].changes[0].step, "interpolate");
  EXPECT_EQ(film[0].original_samples, 7065u);
}

// Keeps the first floor(size * fraction) bytes: a 1000-byte file cut at 0.33 keeps 330 bytes,
// which usually lands mid-line.
std::string cut(const std::string& s, double fraction) {
  return s.substr(
      0, static_cast<std::size_t>(static_cast<double>(s.size()) * fraction));
}

// Inserts `line` before the line that starts with `before` (its first
// occurrence after `from`).
std::string inserted(std::string s, const std::string& before,
                     const std::string& line, std::size_t from = 0) {
  // Searching for "\n" + before finds only lines that start with it; inserting at at + 1 puts the
  // new text just after that newline, so it becomes the line before. When not found, the failure
  // is recorded and the text is returned unchanged.
  const std::size_t at = s.find("\n" + before, from);
  EXPECT_NE(at, std::string::npos) << before;
  if (at != std::string::npos) s.insert(at + 1, line);
  return s;
}

// Files cut at several places or padded: refused naming the file, the line
// (the bytes for SAC), what the header declared and what was found.
TEST(RegionalFormatsTest, CutOrPaddedFilesAreRefused) {
  // Reads from the variants folder without the cache, since these texts are damaged before being
  // read.
  const auto slurp = [](const char* f) {
    return smproc::testing::read_file(variants_dir() / f);
  };
  const std::string cwb = slurp("cwb/1-EAS.dat");
  const std::string unam = slurp("unam/CANA1709.191");
  const std::string renadic = slurp("renadic/huara0911131.v1");
  const std::string bhrc = slurp("bhrc/5522-1.V1");
  const std::string usc1 = slurp("usc/whittier87_vol1/274o42pv.s0a");
  const std::string usc2 = slurp("usc/017m30bt.s0a");
  const std::string sac = slurp("sac/UW.ALCT/ALCTENE.UW..sac");
  const struct {
    const char* what;
    std::string name;
    std::string text;
    // The regex after the name; line numbers are "[0-9]+" wherever the cut point makes them depend
    // on the file's exact length.
    std::string pattern;  // after "smconvert: NAME"
  } cases[] = {
      {"CWB cut at a third", "a.dat", cut(cwb, 0.33),
       ":[0-9]+: expected 6000 rows of data \\(RecordLength times "
       "SampleRate\\), "
       "found 19[0-9]{2} and the end of the file"},
      {"CWB cut mid-line", "b.dat", cwb.substr(0, cwb.size() - 15),
       ":6022: expected value 24000 of 24000 in columns 31-40, found"},
      {"CWB padded", "c.dat",
       cwb + "   120.000     0.000     0.000     0.000\r\n",
       ":6023: expected the end of the file after 6000 rows"},
      {"CWB header cut", "d.dat", cut(cwb, 0.001),
       ":[0-9]+: expected the header line \"#RecordLength"},
      {"UNAM cut at a half", "a.191", cut(unam, 0.5),
       ":[0-9]+: expected 43200 rows of samples \\(NUM. TOTAL DE MUESTRAS\\), "
       "found 2[0-9]{4} and the end of the file"},
      {"UNAM padded", "b.191", unam + "    0.0558   -0.0067    0.0203\r\n",
       ":[0-9]+: expected the end of the file after 43200 rows"},
      {"UNAM cut in the header", "c.191", cut(unam, 0.002),
       ":[0-9]+: expected the item \""},
      {"RENADIC cut in the first channel", "a.v1", cut(renadic, 0.2),
       ":[0-9]+: expected time or value [0-9]+ of 11342"},
      {"RENADIC cut in the last channel", "b.v1", cut(renadic, 0.95),
       ":[0-9]+: expected time or value [0-9]+ of 11342"},
      {"RENADIC padded", "c.v1", inserted(renadic, "/&", " 28.355  0.000\r\n"),
       ":[0-9]+: expected the \"/&\" end of the channel after 5671 time-value "
       "pairs \\(NO. OF POINTS\\)"},
      {"BHRC cut in the second block", "a.V1", cut(bhrc, 0.5),
       ":[0-9]+: expected sample [0-9]+ of 9984"},
      {"BHRC cut before its last end", "b.V1", bhrc.substr(0, bhrc.size() - 4),
       ":[0-9]+: expected the \"/&\" end of the block after 9984 samples "
       "\\(NO. OF POINTS\\), found the end of the file"},
      {"BHRC padded", "c.V1", inserted(bhrc, "/&", "  .854257E-03\r\n"),
       ":[0-9]+: expected the \"/&\" end of the block after 9984 samples"},
      {"USC Volume I cut", "a.s0a", cut(usc1, 0.6),
       ":[0-9]+: expected time or value [0-9]+ of 4550"},
      {"USC Volume I padded", "b.s0a",
       usc1 + "  11.440  -.007 11.445  -.007\r\n",
       ":[0-9]+: expected the end of the data after 2275 time-value pairs "
       "\\(NO. OF POINTS\\), found more"},
      {"USC Volume II cut in the velocity", "c.s0a", cut(usc2, 0.6),
       ":[0-9]+: expected value [0-9]+ of 1887, found the end of the file"},
      {"USC Volume II cut in the displacement", "d.s0a", cut(usc2, 0.99),
       ":[0-9]+: expected value [0-9]+ of 1887"},
      {"SAC cut in the samples", "a.sac", cut(sac, 0.5),
       ": expected 10400 samples \\(NPTS\\) after the 632-byte header, 42232 "
       "bytes in all, found 21116 bytes \\(5121 samples\\)"},
      {"SAC padded", "b.sac", sac + std::string(4, '\0'),
       ": expected 10400 samples \\(NPTS\\) after the 632-byte header, 42232 "
       "bytes in all, found 42236 bytes \\(10401 samples\\)"},
      {"SAC cut mid-sample", "c.sac", sac.substr(0, sac.size() - 2),
       ": expected 10400 samples .*\\(10399 samples and a part of one\\)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The format comes from the name's suffix; the case of ".v1" against ".V1" is what separates
    // RENADIC from BHRC, and any other suffix, such as ".s0a", is taken as USC.
    const SourceFormat format = c.name.ends_with(".dat")   ? kCwb
                                : c.name.ends_with(".191") ? kUnam
                                : c.name.ends_with(".v1")  ? kRenadic
                                : c.name.ends_with(".V1")  ? kBhrc
                                : c.name.ends_with(".sac") ? kSac
                                                           : kUsc;
    std::vector<Channel> channels;
    std::string err;
    // Each damaged text is read with its format given explicitly, so only the reader's own checks
    // can refuse it.
    EXPECT_FALSE(
        read_source(c.name, c.text, format, {{}, "m/s^2"}, &channels, &err));
    // Anchored with "^" so the message must begin with the name passed to read_source, not the
    // fixture path; the '.' in the name matches any character, which still matches the name
    // itself.
    EXPECT_TRUE(std::regex_search(err, std::regex("^" + c.name + c.pattern)))
        << err;
  }
}

// The same file with every header number and sample in the other byte
// order: detected by its header version and read the same.
TEST(RegionalFormatsTest, ByteSwappedSacReadsTheSame) {
  const std::string little =
      smproc::testing::read_file(variants_dir() / "sac/KIMRENN.UW..sac");
  std::string big = little;
  // Byte offsets within the SAC header: the numeric words end at 440 and the header at 632, and
  // only the text fields in between are left in their order.
  constexpr std::size_t kNumbersEnd = 440, kHeaderEnd = 632;
  // Reverses every whole four-byte word, header numbers and samples alike; a trailing partial word
  // would be left as is.
  for (std::size_t at = 0; at + 4 <= big.size(); at += 4) {
    if (at >= kNumbersEnd && at < kHeaderEnd) continue;  // strings
    std::reverse(big.begin() + static_cast<std::ptrdiff_t>(at),
                 big.begin() + static_cast<std::ptrdiff_t>(at + 4));
  }
  // Guards against a swap that changed nothing, which would let the comparisons below pass
  // trivially.
  ASSERT_NE(big, little);
  ASSERT_EQ(detect_format(big), SourceFormat::kSac);
  std::vector<Channel> a, b;
  std::string err;
  ASSERT_TRUE(read_source("le.sac", little, kSac, {{}, "m/s^2"}, &a, &err))
      << err;
  ASSERT_TRUE(read_source("be.sac", big, kSac, {{}, "m/s^2"}, &b, &err)) << err;
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  // Samples must match exactly, not within a tolerance, since the same floats are only stored in
  // the other order.
  EXPECT_EQ(a[0].gal, b[0].gal);
  EXPECT_EQ(a[0].interval, b[0].interval);
  EXPECT_EQ(a[0].start, b[0].start);
  EXPECT_EQ(station_label(a[0]), station_label(b[0]));
  // Only the format text tells the two reads apart, naming the byte order that was detected.
  EXPECT_EQ(b[0].format, "SAC (big-endian)");
  // A header of no known version in either order is no SAC file.
  std::string neither = little;
  // Overwrites the first byte of the word at offset 4 * 76 so that, as the check below requires,
  // the header version is known in neither byte order.
  neither[4 * 76] = 9;
  EXPECT_NE(detect_format(neither), SourceFormat::kSac);
}

// The unit: stated with --unit, or the file is refused naming the option;
// a header that says velocity is refused whatever the option says.
TEST(RegionalFormatsTest, SacUnitComesFromTheUser) {
  const std::string bytes =
      smproc::testing::read_file(variants_dir() / "sac/KIMRENN.UW..sac");
  std::string velocity = bytes;
  // The fixture is little-endian, so its first byte is the low byte of IDEP; the expected message
  // shows IDEP is 8 there, so writing 7 makes it read 7.
  velocity[4 * 86] = 7;  // IDEP
  const struct {
    const char* what;
    const std::string* bytes;
    const char* unit;
    // A substring the error must contain; when empty the read must succeed and peak_gal is checked
    // instead.
    const char* message;  // "" when read
    double peak_gal;
  } cases[] = {
      {"m/s^2", &bytes, "m/s^2", "", -148.586226},
      {"cm/s^2", &bytes, "cm/s^2", "", -1.48586226},
      {"no unit", &bytes, "", "give it with --unit", 0},
      {"not a unit", &bytes, "furlongs",
       "--unit: expected an acceleration unit", 0},
      {"velocity", &velocity, "m/s^2",
       "expected acceleration (IDEP 8), found velocity (IDEP 7)", 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<Channel> channels;
    std::string err;
    const bool read = read_source("k.sac", *k.bytes, kSac,
                                  {{}, std::string(k.unit)}, &channels, &err);
    // Success is expected exactly when no message is given, so an unexpected failure and an
    // unexpected success both show up here with the error text.
    EXPECT_EQ(read, std::string(k.message).empty()) << err;
    if (read) {
      // A read in m/s^2 is multiplied by 100 into gal, while cm/s^2 already equals gal: the same
      // samples give -148.586226 and -1.48586226.
      EXPECT_NEAR(signed_peak(channels[0].gal), k.peak_gal, 1e-6);
    } else {
      // Every refusal starts with the name given to read_source followed by ": ", even when the
      // fault is the --unit option rather than the file.
      EXPECT_NE(err.find(std::string("k.sac: ")), std::string::npos) << err;
      EXPECT_NE(err.find(k.message), std::string::npos) << err;
    }
  }
}

TEST(RegionalFormatsTest, FormatNamesAreCaseInsensitive) {
  const struct {
    const char* option;
    SourceFormat format;
  } cases[] = {{"cwb", kCwb},   {"CWB", kCwb},
               {"Unam", kUnam}, {"RENADIC", kRenadic},
               {"bhrc", kBhrc}, {"USC", kUsc},
               {"Sac", kSac},   {"KNET", SourceFormat::kKnet}};
  for (const auto& k : cases) {
    // Matching ignores case, so "cwb", "CWB" and "Unam" all resolve; KNET is included so this
    // holds beyond the formats in this file.
    EXPECT_EQ(format_from_option(k.option), k.format) << k.option;
  }
  // Neither longer nor shorter names resolve: "sacc" is not taken as SAC, and "ca" matches no
  // format by prefix.
  EXPECT_FALSE(format_from_option("sacc"));
  EXPECT_FALSE(format_from_option("ca"));
}

}  // namespace
}  // namespace smproc::tools
