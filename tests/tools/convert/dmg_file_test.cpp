// The CSMIP/DMG reader on real files from 1992 to 2019: what each states of
// station, event, start, processing and direction (values read by eye from
// the files' text lines), the old upper-case V1 of digitised film
// (time-value pairs in tenths of g) and of a digital recorder (a count line
// without its layout), and the counts and end markers the blocks declare.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "convert/source_formats.h"
#include "convert/source_record.h"
#include "support/child_process.h"
#include "tools/support/stated_description.h"

namespace smproc::tools {
namespace {

namespace fs = std::filesystem;
using smproc::testing::signed_peak;

constexpr double kNone = smproc::testing::kNotStated;
constexpr double kTenthG = 98.0665;  // gal

std::string text_of(const std::string& file) {
  return smproc::testing::read_file(fs::path(SMPROC_SOURCE_DIR) /
                                    "tests/tools/data" / file);
}

bool read(const std::string& text, std::vector<Channel>* channels,
          std::string* err) {
  return read_source("f.V1", text, SourceFormat::kDmg, {}, channels, err);
}

std::vector<Channel> read_file(const std::string& file) {
  std::vector<Channel> channels;
  std::string err;
  EXPECT_TRUE(read(text_of(file), &channels, &err)) << file << ": " << err;
  return channels;
}

// No DMG file states the station's elevation.
TEST(DmgFileTest, DescriptionsSayWhatTheFilesState) {
  const struct {
    const char* file;
    smproc::testing::StatedDescription stated;
  } cases[] = {
      {"variants/dmg/NEWPORT.RAW",
       {"NEWPORT BEACH - IRVINE AVE. FIRE STATION", 33.634, -117.902, kNone, "",
        "1992-06-28T15:05:30.500Z", 6.4, "Mw", 34.201, -116.826, 7,
        "V1 (uncorrected)", "", "", "13160"}},
      {"variants/dmg/ce23583r_HESPERIA.RAW",
       {"HESPERIA - 4TH & PALM", 34.405, -117.311, kNone, "",
        "1992-06-28T15:05:30.500Z", 6.4, "Mw", 34.201, -116.826, 7,
        "V1 (uncorrected)", "", "", "23583"}},
      {"variants/dmg/CE89146.V2",
       {"Willow Creek", 40.941, -123.633, kNone, "2012-02-13T21:06:45Z", "",
        kNone, "", kNone, kNone, kNone, "V2 (corrected)",
        "Accelerogram bandpass filtered with 3 dB pts at .30 and 40.00 "
        "cyc/sec",
        "", "89146"}},
      {"variants/dmg/CICLC.v1",
       {"China Lake, G2 Tower Rd.", 35.816, -117.598, kNone,
        "2019-07-06T03:16:08Z", "", kNone, "", kNone, kNone, kNone,
        "V1 (uncorrected)", "", "CI", "CLC"}},
      {"formats/dmg_v2/CIWLT.V2",
       {"Hacienda Heights", 34.009, -117.951, kNone, "2014-03-29T04:09:34Z", "",
        kNone, "", kNone, kNone, kNone, "V2 (corrected)",
        "Accelerogram bandpass filtered with 3 dB pts at .10 and 23.00 "
        "cyc/sec",
        "CI", "WLT"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.file);
    const std::vector<Channel> channels = read_file(k.file);
    ASSERT_EQ(channels.size(), 3u);
    for (const Channel& c : channels) {
      smproc::testing::expect_stated(c, k.stated, 1e-9);
    }
  }
}

TEST(DmgFileTest, ComponentsPointWhereTheFilesSay) {
  const struct {
    const char* file;
    const char* names[3];
    double azimuths[3];  // -1: vertical
  } cases[] = {
      {"variants/dmg/NEWPORT.RAW", {"90 DEG", "UP", "360 DEG"}, {90, -1, 0}},
      {"variants/dmg/ce23583r_HESPERIA.RAW",
       {"90 DEG", "UP", "180 DEG"},
       {90, -1, 180}},
      {"variants/dmg/CIWLT.RAW", {"90 Deg", "360 Deg", "Up"}, {90, 0, -1}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.file);
    const std::vector<Channel> channels = read_file(k.file);
    ASSERT_EQ(channels.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(channels[i].name, k.names[i]);
      EXPECT_EQ(channels[i].vertical, k.azimuths[i] < 0);
      if (k.azimuths[i] >= 0) {
        EXPECT_EQ(channels[i].azimuth.value_or(-1), k.azimuths[i]);
      }
    }
  }
}

// NEWPORT.RAW's first channel: 12080 pairs from "   .000   .016" to
// 59.998 s, in tenths of g, at steps of 0.003-0.006 s. On a grid of the
// times' printed 0.001 s every pair keeps its value: .016 at 0 and .005 s,
// the peak -.549 at 15.992 s.
TEST(DmgFileTest, TimeValuePairsGoOntoAnEvenGrid) {
  const std::vector<Channel> channels = read_file("variants/dmg/NEWPORT.RAW");
  ASSERT_EQ(channels.size(), 3u);
  const Channel& c = channels[0];
  EXPECT_EQ(c.unit, "G/10");
  EXPECT_DOUBLE_EQ(c.interval, 0.001);
  EXPECT_EQ(c.original_samples, 12080u);
  ASSERT_EQ(c.gal.size(), 59999u);
  EXPECT_DOUBLE_EQ(c.gal[0], 0.016 * kTenthG);
  EXPECT_DOUBLE_EQ(c.gal[5], 0.016 * kTenthG);
  EXPECT_DOUBLE_EQ(c.gal[15992], -0.549 * kTenthG);
  ASSERT_EQ(c.changes.size(), 1u);
  EXPECT_EQ(c.changes[0].step, "interpolate");
  // The header's MAX is in g: -.055 g against the data's -.0549 g.
  ASSERT_TRUE(c.stated_peak.has_value());
  EXPECT_NEAR(*c.stated_peak, -0.055 * 980.665, 1e-9);
}

// HESPERIA's count line gives no layout: 8 fields of 9 characters, as its
// first data row shows.
TEST(DmgFileTest, ACountLineWithoutItsLayoutTakesTheColumnsOfItsFirstRow) {
  const std::vector<Channel> channels =
      read_file("variants/dmg/ce23583r_HESPERIA.RAW");
  ASSERT_EQ(channels.size(), 3u);
  EXPECT_EQ(channels[0].interval, 0.005);
  ASSERT_EQ(channels[0].gal.size(), 12001u);
  EXPECT_DOUBLE_EQ(channels[0].gal[0], -0.000116 * 980.665);
}

// Inserts `line` before the first line starting with `before` after the
// text `after`.
std::string inserted(std::string s, const std::string& after,
                     const std::string& before, const std::string& line) {
  const std::size_t at = s.find("\n" + before, s.find(after));
  EXPECT_NE(at, std::string::npos) << before;
  if (at != std::string::npos) s.insert(at + 1, line);
  return s;
}

std::string replaced(std::string s, const std::string& from,
                     const std::string& to) {
  const std::size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

// Declared counts and end markers: a padded, miscounted or cut block is
// refused naming the file, the line, what was declared and what was found.
TEST(DmgFileTest, DeclaredCountsAndEndsAreChecked) {
  const std::string newport = text_of("variants/dmg/NEWPORT.RAW");
  const std::string hesperia = text_of("variants/dmg/ce23583r_HESPERIA.RAW");
  const std::string v1 = text_of("formats/dmg_v1/CE23837.V1");
  const std::size_t last_end = v1.rfind("/&");
  const struct {
    const char* what;
    std::string text;
    const char* pattern;
  } cases[] = {
      {"pairs padded", inserted(newport, "", "/&", "  60.003  .001\r\n"),
       "f.V1:2444: expected the \"/&\" end of the channel after 12080 "
       "time-value pairs \\(NO. OF POINTS\\), found"},
      {"fewer pairs than declared",
       replaced(newport, "NO. OF POINTS =  12080", "NO. OF POINTS =  12081"),
       "f.V1:2444: expected time or value 24161 of 24162 in columns 1-7"},
      {"count line against the text's points",
       replaced(hesperia, "12001 POINTS OF ACCEL", "12000 POINTS OF ACCEL"),
       "f.V1:28: expected 12001 points, as the channel's text lines "
       "declare, found a count line of 12000"},
      {"last sample cut, no end marker", v1.substr(0, last_end - 5),
       "f.V1:[0-9]+: expected sample 13400 of 13400 in columns 9-17|"
       "f.V1:[0-9]+: expected the \"/&\" end of the channel"},
      {"end marker gone", v1.substr(0, last_end),
       "f.V1:[0-9]+: expected the \"/&\" end of the channel that starts on "
       "line [0-9]+, found the end of the file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Channel> channels;
    std::string err;
    EXPECT_FALSE(read(c.text, &channels, &err));
    EXPECT_TRUE(
        std::regex_search(err, std::regex(std::string("^(") + c.pattern + ")")))
        << err;
  }
}

// Every channel's header states its peak, and the data hold it to the
// header's last printed digit (by size where the header gives no sign).
TEST(DmgFileTest, StatedPeaksHoldForTheData) {
  for (const char* file :
       {"variants/dmg/CE89146.V1", "variants/dmg/CE89146.V2",
        "variants/dmg/CICCC.RAW", "variants/dmg/CICLC.v1",
        "variants/dmg/CIWLT.RAW", "variants/dmg/NEWPORT.RAW",
        "variants/dmg/ce23583r_HESPERIA.RAW", "formats/dmg_v1/CE23837.V1",
        "formats/dmg_v2/CIWLT.V2"}) {
    for (const Channel& c : read_file(file)) {
      SCOPED_TRACE(std::string(file) + " " + c.name);
      ASSERT_TRUE(c.stated_peak.has_value());
      smproc::testing::expect_stated_peak(c);
    }
  }
}

}  // namespace
}  // namespace smproc::tools
