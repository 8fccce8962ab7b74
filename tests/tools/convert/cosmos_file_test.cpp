// The COSMOS reader on real files of three producers and levels V0, V1 and
// V2: what each file states of station, event, start, processing and
// direction (values read by eye from the files' text lines and headers),
// raw counts through the file's own constants, and a header whose interval
// contradicts its data, read when the file settles it and refused when it
// does not.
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
constexpr const char* kV0 = "variants/cosmos/NP8040-n.1000hyfh.HNE.01.V0c";
constexpr const char* kV1 =
    "variants/cosmos/"
    "16371-1605048211R_us1000hyfh_np8040r_NP8040-n.1000hyfh.HNE.01.V1c";
constexpr const char* kV2Other =
    "variants/cosmos/us1000hyfh_akbmrp_AKBMR--n.1000hyfh.BNZ.--.acc.V2c";
constexpr const char* kThreeChannels = "formats/cosmos_v1/CE23837.V1C";

std::string text_of(const char* file) {
  return smproc::testing::read_file(fs::path(SMPROC_SOURCE_DIR) /
                                    "tests/tools/data" / file);
}

bool read(const std::string& text, std::vector<Channel>* channels,
          std::string* err) {
  return read_source("f.V2c", text, SourceFormat::kCosmos, {}, channels, err);
}

std::vector<Channel> read_file(const char* file) {
  std::vector<Channel> channels;
  std::string err;
  EXPECT_TRUE(read(text_of(file), &channels, &err)) << file << ": " << err;
  return channels;
}

// `text` with the field of real header value `index` (1-based, 5F15.6
// rows after the real header's count line) set to `value`.
std::string with_real(std::string text, std::size_t index,
                      const std::string& value) {
  const std::size_t header = text.find("Real-header values");
  std::size_t row = text.find('\n', header) + 1;
  for (std::size_t k = 0; k < (index - 1) / 5; ++k) {
    row = text.find('\n', row) + 1;
  }
  const std::size_t col = row + ((index - 1) % 5) * 15;
  text.replace(col, 15, std::string(15 - value.size(), ' ') + value);
  return text;
}

// The location is the SCNL comment's ("|<SCNL>8040.HNE.NP.01"; "--" for
// none).
TEST(CosmosFileTest, DescriptionsSayWhatTheFilesState) {
  const struct {
    const char* file;
    smproc::testing::StatedDescription stated;
  } cases[] = {
      {kV0,
       {"AK:Anchorage;R B Atwood Bld", 61.213490, -149.893280, -17.4,
        "2018-11-30T17:29:06.332Z", "2018-11-30T17:29:29Z", 7.0, "Mw", 61.3464,
        -149.9552, 46.7, "V0 (raw counts)", "", "NP", "8040", "01"}},
      {kV1,
       {"AK:Anchorage;R B Atwood Bld", 61.213490, -149.893280, -17.4,
        "2018-11-30T17:29:06.332Z", "2018-11-30T17:29:29Z", 7.0, "Mw", 61.3464,
        -149.9552, 46.7, "V1 (uncorrected)", "", "NP", "8040", "01"}},
      {kV2Other,
       {"Bremner River, AK, USA", 60.9677, -144.6051, 842,
        "2018-11-30T17:29:39.137Z", "2018-11-30T17:29:29Z", 7.0, "Mw", 61.3464,
        -149.9552, 46.7, "V2 (corrected)",
        "Record filtered below 0.03 Hz (periods over 33.33 secs), and above "
        "20.0 Hz",
        "AK", "BMR", ""}},
      {kThreeChannels,
       {"Pomona - Orange Grove & Fairplex", 34.0625, -117.785, 246,
        "2018-08-29T02:33:00Z", "", kNone, "", kNone, kNone, kNone,
        "V1 (uncorrected)", "", "CE", "23837", ""}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.file);
    const std::vector<Channel> channels = read_file(k.file);
    ASSERT_FALSE(channels.empty());
    for (const Channel& c : channels) {
      smproc::testing::expect_stated(c, k.stated, 1e-6);
    }
  }
}

TEST(CosmosFileTest, ComponentsPointWhereTheFilesSay) {
  const std::vector<Channel> three = read_file(kThreeChannels);
  ASSERT_EQ(three.size(), 3u);
  EXPECT_FALSE(three[0].vertical);
  EXPECT_EQ(three[0].azimuth.value_or(-1), 0.0);  // "360 deg"
  EXPECT_TRUE(three[1].vertical);
  EXPECT_EQ(three[2].azimuth.value_or(-1), 90.0);
  const std::vector<Channel> v0 = read_file(kV0);
  ASSERT_EQ(v0.size(), 1u);
  EXPECT_EQ(v0[0].azimuth.value_or(-1), 90.0);
  // "Sta Chan ?:Other": the "|<SCNL>BMR.BNZ.AK.--" comment names BNZ.
  const std::vector<Channel> other = read_file(kV2Other);
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other[0].name, "BNZ");
  EXPECT_TRUE(other[0].vertical);
}

// The V0 file and the V1 file are one channel at two levels: the counts
// through R(22) 0.298024 microvolts per count and R(42) 1.2553 V/g are the
// V1's cm/s^2, less the V0's offset (its mean, R(66) -160916.794048).
TEST(CosmosFileTest, RawCountsBecomeGalThroughTheFilesConstants) {
  const std::vector<Channel> v0 = read_file(kV0);
  const std::vector<Channel> v1 = read_file(kV1);
  ASSERT_EQ(v0.size(), 1u);
  ASSERT_EQ(v1.size(), 1u);
  ASSERT_EQ(v0[0].gal.size(), v1[0].gal.size());
  const double to_gal = 0.298024e-6 / 1.2553 * 980.665;
  EXPECT_NEAR(v0[0].to_gal, to_gal, 1e-15);
  EXPECT_EQ(v0[0].unit, "counts");
  const double offset = -160916.794048 * to_gal;
  double worst = 0;
  for (std::size_t k = 0; k < v0[0].gal.size(); ++k) {
    worst = std::max(worst, std::abs(v0[0].gal[k] - offset - v1[0].gal[k]));
  }
  // V1 is printed to 7 significant digits of values up to 203 gal.
  EXPECT_LT(worst, 2e-4);
  // The stated peak, 1033406 counts, is the largest count's size.
  ASSERT_TRUE(v0[0].stated_peak.has_value());
  EXPECT_TRUE(v0[0].peak_unsigned);
  EXPECT_NEAR(*v0[0].stated_peak, 1033406 * to_gal, 1e-9);
  EXPECT_NEAR(std::abs(signed_peak(v0[0].gal)), *v0[0].stated_peak, 1e-9);
}

TEST(CosmosFileTest, RawCountsWithoutTheConstantsAreRefused) {
  for (const std::size_t index : {22, 42}) {
    std::vector<Channel> channels;
    std::string err;
    EXPECT_FALSE(
        read(with_real(text_of(kV0), index, "-999.000000"), &channels, &err));
    EXPECT_NE(err.find("f.V2c:49: expected raw counts with the recorder's "
                       "microvolts per count (real header value 22) and the "
                       "sensor's volts per g (value 42)"),
              std::string::npos)
        << err;
  }
}

// R(34) says 0.02 s; R(35), the data line ("approx 210 secs") and the
// stated peak's time (76.215 s at sample 15243) say 0.005 s.
TEST(CosmosFileTest, AnIntervalTheHeaderContradictsIsSettledByTheFile) {
  const std::vector<Channel> other = read_file(kV2Other);
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other[0].interval, 0.005);
  std::size_t at_peak = 0;
  for (std::size_t k = 0; k < other[0].gal.size(); ++k) {
    if (std::abs(other[0].gal[k]) > std::abs(other[0].gal[at_peak])) {
      at_peak = k;
    }
  }
  EXPECT_NEAR(static_cast<double>(at_peak) * other[0].interval, 76.215, 1e-9);
  ASSERT_EQ(other[0].notes.size(), 1u);
  EXPECT_NE(other[0].notes[0].find("real header value 34 states an interval "
                                   "of 0.02 s"),
            std::string::npos)
      << other[0].notes[0];
  // Without the record length the file does not settle it.
  std::vector<Channel> channels;
  std::string err;
  EXPECT_FALSE(
      read(with_real(text_of(kV2Other), 35, "-999.000000"), &channels, &err));
  EXPECT_EQ(err,
            "f.V2c:53: real header value 34 states an interval of 0.02 s, "
            "which makes the 42000 samples 840 s long, against the data "
            "line's 210 secs and a record length (real header value 35) not "
            "stated: the file does not say which is right");
  // A record length that is not the data's (the raw record's, say) does
  // not overrule an interval the data line bears out.
  std::string longer = with_real(text_of(kV1), 35, "300.000000");
  channels.clear();
  EXPECT_TRUE(read(longer, &channels, &err)) << err;
  ASSERT_EQ(channels.size(), 1u);
  EXPECT_EQ(channels[0].interval, 0.005);
  EXPECT_TRUE(channels[0].notes.empty());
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
TEST(CosmosFileTest, DeclaredCountsAndEndsAreChecked) {
  const std::string v0 = text_of(kV0);
  const std::string three = text_of(kThreeChannels);
  const std::size_t last_end = three.rfind("End-of-data");
  const struct {
    const char* what;
    std::string text;
    const char* pattern;
  } cases[] = {
      {"header lines miscounted",
       replaced(v0, "values follow on  20 lines", "values follow on  19 lines"),
       "f.V2c:25: expected 100 values in 5 to a line on 20 lines, found 19 "
       "lines declared"},
      {"fewer samples than declared",
       replaced(v0, "42000 raw accel.", "42001 raw accel."),
       "f.V2c:42050: expected sample 42001 of 42001 in columns 1-8, found "
       "\"End-of-d"},
      {"samples padded", replaced(v0, "End-of-data", " -163466\nEnd-of-data"),
       "f.V2c:42050: expected \"13400 acceleration pts, approx 67 secs"},
      {"last sample cut, no end marker", three.substr(0, last_end - 4),
       "f.V2c:[0-9]+: expected the \"End-of-data\" line of the channel "
       "that starts on line 3443, found the end of the file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Channel> channels;
    std::string err;
    EXPECT_FALSE(read(c.text, &channels, &err));
    EXPECT_TRUE(
        std::regex_search(err, std::regex(std::string("^") + c.pattern)))
        << err;
  }
}

// Every channel's header states its peak, and the data hold it to the
// header's last printed digit (by size where the header gives no sign).
TEST(CosmosFileTest, StatedPeaksHoldForTheData) {
  for (const char* file : {kV0, kV1, kV2Other, kThreeChannels}) {
    for (const Channel& c : read_file(file)) {
      SCOPED_TRACE(std::string(file) + " " + c.name);
      ASSERT_TRUE(c.stated_peak.has_value());
      smproc::testing::expect_stated_peak(c);
    }
  }
}

}  // namespace
}  // namespace smproc::tools
