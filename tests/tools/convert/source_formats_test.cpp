// Every network format on its real sample: what the reader finds (channels,
// samples, interval, start), and the peak of the data against the peak the
// file's own header states, to the precision it is printed with.
#include "convert/source_formats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "convert/file_groups.h"
#include "convert/source_record.h"
#include "support/format_samples.h"
#include "tools/support/stated_description.h"

namespace smproc::tools {
namespace {

namespace fs = std::filesystem;

using smproc::testing::files_in;
using smproc::testing::formats_dir;
using smproc::testing::signed_peak;

struct FormatCase {
  const char* folder;
  SourceFormat format;
  std::vector<std::string> names;    // channel names, in file order
  std::vector<std::size_t> samples;  // per channel
  double interval;
  const char* start;
  const char* station;
  std::size_t peaks_stated;  // channels whose header states a peak
  // Extra room for a peak whose largest sample is printed with fewer
  // digits than the header's peak (GeoNet drops the decimal of -11026.2).
  double extra_tolerance_gal = 0;
};

TEST(SourceFormatsTest, EachSampleReadsAsItsHeaderSays) {
  const FormatCase cases[] = {
      {"peer_at2",
       SourceFormat::kPeerAt2,
       {"90", "360"},
       {16396, 16396},
       0.005,
       "",
       "Anaheim - Lakeview & Riverdale",
       0},
      {"cosmos_v1",
       SourceFormat::kCosmos,
       {"360 deg", "Up", "90 deg"},
       {13400, 13400, 13400},
       0.005,
       "8/29/2018, 02:33:  .0 UTC",
       "CE.23837",
       3},
      {"dmg_v1",
       SourceFormat::kDmg,
       {"360 Deg", "Up", "90 Deg"},
       {13400, 13400, 13400},
       0.005,
       "8/29/18, 02:33:  .0 UTC",
       "23837",
       3},
      {"dmg_v2",
       SourceFormat::kDmg,
       {"90 Deg", "360 Deg", "Up"},
       {15050, 15029, 15050},
       0.02,
       "3/29/14, 04:09:34.0 UTC",
       "CI.WLT",
       3},
      {"afad",
       SourceFormat::kAfad,
       {"N-S", "E-W", "U-D"},
       {37671, 37671, 37671},
       0.01,
       "20/07/2017 22:31:14.000000 (GMT)",
       "TK.4304",
       3},
      {"geonet_v1a",
       SourceFormat::kGeonet,
       {"N28W", "S62W", "Up"},
       {65536, 65536, 65536},
       0.005,
       "",
       "NZ.WTMC",
       3,
       0.05},
      {"geonet_v2a",
       SourceFormat::kGeonet,
       {"S16W", "S74E", "Up"},
       {5800, 5800, 5800},
       0.02,
       "",
       "NZ.WPWS",
       3},
      {"smc",
       SourceFormat::kSmc,
       {"360", "up", "270"},
       {6001, 6002, 6004},
       0.005,
       "1989 day 291 00:04",
       "San Francisco, 1295 Shafter, F",
       3},
      {"esm",
       SourceFormat::kEsm,
       {"HNE", "HNN", "HNZ"},
       {13876, 13876, 13876},
       0.005,
       "20190728_160905.700",
       "HL.DLFA",
       3},
      {"mseed",
       SourceFormat::kMseed,
       {"HNE", "HNN", "HNZ"},
       {39001, 39001, 39001},
       0.01,
       "2019-07-06T03:19:23.038300",
       "CI.CLC",
       0},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::vector<std::string> files = files_in(c.folder);
    std::string text;
    for (const std::string& f : files) {
      std::ifstream in(f, std::ios::binary);
      text.assign(std::istreambuf_iterator<char>(in), {});
      const std::optional<SourceFormat> detected = detect_format(text);
      if (detected != SourceFormat::kStationXml) {
        EXPECT_EQ(detected, c.format) << f;
      }
    }
    const std::vector<FileGroup> groups = group_files(files, {}).groups;
    ASSERT_EQ(groups.size(), 1u);
    const FileGroup& g = groups[0];
    ASSERT_EQ(g.error, "");
    EXPECT_EQ(g.station, c.station);
    ASSERT_EQ(g.channels.size(), c.names.size());
    std::size_t stated = 0;
    for (std::size_t k = 0; k < g.channels.size(); ++k) {
      const Channel& ch = g.channels[k];
      EXPECT_EQ(ch.name, c.names[k]);
      EXPECT_EQ(ch.gal.size(), c.samples[k]) << ch.name;
      EXPECT_NEAR(ch.interval, c.interval, 1e-12) << ch.name;
      EXPECT_EQ(ch.start.substr(0, std::string(c.start).size()), c.start);
      if (!ch.stated_peak) continue;
      ++stated;
      const double peak = signed_peak(ch.gal);
      const double tolerance =
          ch.stated_peak_tolerance * (1 + 1e-9) + c.extra_tolerance_gal;
      if (ch.peak_unsigned) {
        EXPECT_NEAR(std::abs(peak), *ch.stated_peak, tolerance) << ch.name;
      } else {
        EXPECT_NEAR(peak, *ch.stated_peak, tolerance) << ch.name;
      }
    }
    EXPECT_EQ(stated, c.peaks_stated);
  }
}

// Peaks of the files that state none, and checks of the unit conversion,
// against values found by reading the numbers independently.
TEST(SourceFormatsTest, UnitsBecomeGal) {
  auto channels_of = [](const std::string& folder) {
    const std::vector<FileGroup> g = group_files(files_in(folder), {}).groups;
    return g.at(0).channels;
  };
  // AT2 in g: the 360 component peaks at -0.15980313 g at 27.905 s, sample 5581
  // from 0.
  const std::vector<Channel> at2 = channels_of("peer_at2");
  EXPECT_NEAR(signed_peak(at2[1].gal), -0.15980313 * 980.665, 1e-6);
  EXPECT_EQ(at2[1].gal[5581], signed_peak(at2[1].gal));
  // COSMOS in g: channel 1 -0.105433 g; the DMG V1 file holds the same
  // values.
  const std::vector<Channel> cosmos = channels_of("cosmos_v1");
  const std::vector<Channel> dmg = channels_of("dmg_v1");
  EXPECT_NEAR(signed_peak(cosmos[0].gal), -0.105433 * 980.665, 1e-9);
  EXPECT_EQ(cosmos[1].gal, dmg[1].gal);
  // GeoNet in mm/s^2: the vertical's 31541.5 mm/s^2.
  EXPECT_NEAR(signed_peak(channels_of("geonet_v1a")[2].gal), 3154.15, 1e-9);
  // miniSEED counts / sensitivity in m/s^2: HNN's peak after removing the
  // mean is 4.9958 m/s^2; its largest count -1094798 is -5.1205 m/s^2.
  const std::vector<Channel> mseed = channels_of("mseed");
  EXPECT_EQ(mseed[1].name, "HNN");
  std::vector<double> hnn = mseed[1].gal;
  double mean = 0;
  for (double v : hnn) mean += v;
  mean /= static_cast<double>(hnn.size());
  EXPECT_NEAR(signed_peak(hnn), -512.05, 0.005);
  for (double& v : hnn) v -= mean;
  EXPECT_NEAR(std::abs(signed_peak(hnn)), 499.58, 0.005);
  EXPECT_EQ(mseed[0].azimuth, 90.0);
  EXPECT_EQ(mseed[1].azimuth, 0.0);
  EXPECT_TRUE(mseed[2].vertical);
}

}  // namespace
}  // namespace smproc::tools
