// What the ESM, AFAD, GeoNet, PEER AT2, SMC and miniSEED files state of
// their station, event and processing, as the record description takes
// it: values read by eye from each file (and its folder's PROVENANCE.md),
// times converted to UTC. Then one record all the way to the flatfile and
// the report page.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "convert/source_formats.h"
#include "convert/source_record.h"
#include "convert/station_xml.h"
#include "support/child_process.h"
#include "tools/support/stated_description.h"

namespace smproc::tools {
namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(SMPROC_SOURCE_DIR) / "tests/tools/data";
constexpr double kNone = smproc::testing::kNotStated;

// Degrees, minutes and seconds as the GeoNet headers write them.
constexpr double dms(double d, double m, double s) {
  return d + m / 60 + s / 3600;
}

// The first channel of a file, read as its content says it is; a miniSEED
// file with the StationXML files of its folder.
Channel first_channel(const fs::path& file) {
  std::vector<StationXml> metadata;
  for (const auto& e : fs::directory_iterator(file.parent_path())) {
    if (e.path().extension() != ".xml") continue;
    StationXml doc;
    std::string err;
    EXPECT_TRUE(parse_station_xml(
        e.path().string(), smproc::testing::read_file(e.path()), &doc, &err))
        << err;
    metadata.push_back(std::move(doc));
  }
  const ReadContext context{metadata, ""};
  const std::string bytes = smproc::testing::read_file(file);
  const std::optional<SourceFormat> format = detect_format(bytes);
  EXPECT_TRUE(format.has_value()) << file;
  std::vector<Channel> channels;
  std::string err;
  EXPECT_TRUE(format && read_source(file.string(), bytes, *format, context,
                                    &channels, &err))
      << err;
  return channels.empty() ? Channel() : channels[0];
}

TEST(FormatDescriptionsTest, EachFileStatesItsStationEventAndProcessing) {
  const struct {
    const char* file;  // under tests/tools/data
    smproc::testing::StatedDescription stated;
  } cases[] = {
      {"formats/esm/HL.DLFA..HNE.D.20190728.160908.C.ACC.ASC",
       {"Delfoi, Greece", 38.478360, 22.495830, 570, "2019-07-28T16:09:05.700Z",
        "2019-07-28T16:09:08Z", 4.6, "ML", 38.1, 23.54, 9.0,
        "manual (Paolucci et al., 2011)",
        "BUTTERWORTH, order 2, 0.200 to 30.000 Hz"}},
      // Day first, "(GMT)"; the name in ISO-8859-9.
      {"formats/afad/20170720223109_4304.txt",
       {"K\u00fcTAHYA GEDIZ METEOROLOJI MUDURLUGU", 38.99478, 29.40040, 735,
        "2017-07-20T22:31:14Z", "2017-07-20T22:31:09Z", 6.5, "Mw", 36.91980,
        27.44350, 19.44, "raw", ""}},
      {"formats/geonet_v1a/20161113_110259_WTMC_20.V1A",
       {"Te Mara Farm Waiau", -dms(42, 37, 10), dms(173, 3, 13), kNone, "",
        "2016-11-13T11:02:56Z", 7.82, "Mw", -dms(42, 41, 33), dms(173, 1, 19),
        15, "V1A (uncorrected)", "Data is unfiltered"}},
      {"formats/geonet_v2a/20180212_211557_WPWS_20.V2A",
       {"Waipawa District Council", -dms(39, 56, 38), dms(176, 35, 4), kNone,
        "", "2018-02-12T21:15:54Z", 4.17, "M", -dms(40, 3, 27),
        dms(176, 32, 45), 9, "V2A (corrected)",
        "Band-pass filter transition bands are .10-.25 Hz and 24.50-25.50 Hz"}},
      {"variants/geonet/20161113_110300_HSES_20.V1A",
       {"Hanmer Springs Emergency Centre", -dms(42, 31, 24), dms(172, 49, 50),
        kNone, "", "2016-11-13T11:02:56Z", 7.82, "Mw", -dms(42, 41, 33),
        dms(173, 1, 19), 15, "V1A (uncorrected)", "Data is unfiltered"}},
      {"variants/geonet/20190427_072659_HCDS_20.V1A",
       {"Hastings Civil Defence Headquarters", -dms(39, 38, 45),
        dms(176, 50, 34), kNone, "", "2019-04-27T07:26:46Z", 4.09, "M",
        -dms(39, 12, 7), dms(176, 18, 30), 37, "V1A (uncorrected)",
        "Data is unfiltered"}},
      {"variants/geonet/20190430_064319_INHS_21.V1A",
       {"Inglewood High School", -dms(39, 9, 22), dms(174, 11, 26), kNone, "",
        "2019-04-30T06:42:30Z", 4.04, "M", -dms(37, 55, 30), dms(175, 59, 57),
        192, "V1A (uncorrected)", "Data is unfiltered"}},
      {"variants/geonet/20190430_064339_TBAS_20.V1A",
       {"Tolaga Bay Area School", -dms(38, 22, 22), dms(178, 18, 3), kNone, "",
        "2019-04-30T06:42:30Z", 4.04, "M", -dms(37, 55, 30), dms(175, 59, 57),
        192, "V1A (uncorrected)", "Data is unfiltered"}},
      // A date without a time of day is no origin time.
      {"formats/peer_at2/RSN8883_14383980_13849090.AT2",
       {"Anaheim - Lakeview & Riverdale", kNone, kNone, kNone, "", "", kNone,
        "", kNone, kNone, kNone, "", ""}},
      {"variants/peer_at2/RSN10590/RSN10590_ComalTX11-10-20_IU.CCM.BH1.00.AT2",
       {"CCM", kNone, kNone, kNone, "", "", kNone, "", kNone, kNone, kNone, "",
        ""}},
      // SMC: year, month, day and hhmm in UTC; the moment magnitude first;
      // the hypocentre and the station's position in the real header.
      {"formats/smc/0111a.smc",
       {"San Francisco, 1295 Shafter, F", 37.728, -122.385, kNone, "",
        "1989-10-18T00:04:00Z", 7.1, "Mw", 37.037, -121.883, 18, "corrected",
        ""}},
      {"variants/smc/0165a_u.smc",
       {"CA:Alhambra;LACPW, 12th Fl", 34.0849, -118.15, kNone, "",
        "1987-10-01T14:42:00Z", 5.9, "Mw", 34.06, -118.08, 10, "uncorrected",
        ""}},
      {"variants/smc/891018_1.sma-1.0444a.smc",
       {"Del Valle Dam, crest", 37.615, -121.745, kNone, "",
        "1989-10-18T00:04:00Z", 7.1, "Mw", 37.037, -121.883, 18, "uncorrected",
        ""}},
      // miniSEED: the site and position from the StationXML, the level
      // from the records' quality indicator.
      {"formats/mseed/CI.CLC..HNE.mseed",
       {"China Lake", 35.81574, -117.59751, 775, "2019-07-06T03:19:23.038Z", "",
        kNone, "", kNone, kNone, kNone,
        "data of undetermined state (quality D)", ""}},
      {"variants/mseed/UU.HRU/UU.HRU.01.ENE.mseed",
       {"Hogsback Ridge, UT, USA", 40.7945, -111.88567, 1620,
        "2020-03-18T13:09:01Z", "", kNone, "", kNone, kNone, kNone,
        "merged from several sources (quality M)", ""}},
      {"variants/mseed/SL.KOGS/"
       "SL.KOGS..HNE__20200322T052358Z__20200322T052533Z.mseed",
       {"Kog, SL", 46.4481, 16.2504, 245, "2020-03-22T05:23:57.205Z", "", kNone,
        "", kNone, kNone, kNone, "data of undetermined state (quality D)", ""}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.file);
    smproc::testing::expect_stated(first_channel(kData / k.file), k.stated,
                                   1e-6);
  }
}

// Header lines that state nothing, or what is not a time or a position,
// leave the items unknown instead of failing the file or guessing.
TEST(FormatDescriptionsTest, UnstatedOrMalformedItemsStayUnknown) {
  std::string afad = smproc::testing::read_file(
      kData / "formats/afad/20170720223109_4304.txt");
  const auto replace = [&](const std::string& from, const std::string& to) {
    const std::size_t at = afad.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    afad.replace(at, from.size(), to);
  };
  replace("2017/07/20 22:31:09 (GMT)", "2017/07/20 22:31:09 (XYZ)");
  replace("36.91980N-27.44350E", "36.91980N 27.44350");
  replace("6.5 Mw", "unknown");
  replace("20/07/2017 22:31:14", "32/07/2017 22:31:14");
  std::vector<Channel> channels;
  std::string err;
  ASSERT_TRUE(
      read_source("a.txt", afad, SourceFormat::kAfad, {}, &channels, &err))
      << err;
  const Channel& c = channels[0];
  EXPECT_FALSE(c.event.origin_time_utc);
  EXPECT_FALSE(c.event.latitude || c.event.longitude);
  EXPECT_FALSE(c.event.magnitude || c.event.magnitude_type);
  EXPECT_FALSE(c.start_utc);
  EXPECT_TRUE(c.latitude && c.longitude);  // the station's line is intact
}

std::map<std::string, std::string> flatfile_row(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (char ch : line) {
      if (ch == '"') {
        quoted = !quoted;
      } else if (ch == ',' && !quoted) {
        cells.emplace_back();
      } else {
        cells.back() += ch;
      }
    }
    rows.push_back(cells);
  }
  std::map<std::string, std::string> row;
  for (std::size_t k = 0; rows.size() == 2 && k < rows[0].size(); ++k) {
    row[rows[0][k]] = k < rows[1].size() ? rows[1][k] : "";
  }
  return row;
}

// The ESM record converted and run: the flatfile has its origin,
// magnitude, hypocentre and station, and a distance within 0.5 % of the
// 100.5 km the file states (a sphere against the agency's ellipsoid); the
// report page shows the origin and the magnitude.
TEST(FormatDescriptionsTest, EsmEventReachesTheFlatfileAndTheReport) {
  smproc::testing::ScratchDir dir;
  smproc::testing::ChildSetup convert;
  convert.argv = {"-o", (dir.path() / "dlfa").string()};
  for (const char* c : {"E", "N", "Z"}) {
    convert.argv.push_back(
        (kData / "formats/esm" /
         ("HL.DLFA..HN" + std::string(c) + ".D.20190728.160908.C.ACC.ASC"))
            .string());
  }
  const auto converted = smproc::testing::run_child(SMCONVERT_BINARY, convert);
  ASSERT_EQ(converted.exit_status, 0) << converted.err;
  smproc::testing::ChildSetup batch;
  batch.cwd = dir.path();
  batch.argv = {"--answers",
                (fs::path(SMPROC_SOURCE_DIR) / "examples/knet-aom006/answers/"
                                               "displacement.txt")
                    .string(),
                "--flatfile",
                "flat.csv",
                "--report",
                "report.html",
                "dlfa"};
  const auto ran = smproc::testing::run_child(SMBATCH_BINARY, batch);
  ASSERT_EQ(ran.exit_status, 0) << ran.out << ran.err;
  auto row = flatfile_row(smproc::testing::read_file(dir.path() / "flat.csv"));
  EXPECT_EQ(row["Origin Time (UTC)"], "2019-07-28T16:09:08Z");
  EXPECT_EQ(row["Magnitude"], "4.6");
  EXPECT_EQ(row["Magnitude Type"], "ML");
  EXPECT_EQ(row["Hypocentre Depth (km)"], "9");
  EXPECT_EQ(row["Station Name"], "Delfoi, Greece");
  const std::string& distance = row["Epicentral Distance (km)"];
  ASSERT_FALSE(distance.empty());
  EXPECT_NEAR(std::stod(distance), 100.5, 100.5 * 0.005);
  const std::string page =
      smproc::testing::read_file(dir.path() / "report.html");
  EXPECT_NE(page.find("2019-07-28 16:09:08 UTC"), std::string::npos);
  EXPECT_NE(page.find("ML4.6"), std::string::npos);
}

}  // namespace
}  // namespace smproc::tools
