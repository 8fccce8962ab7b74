// Channels that start at different times: cut to their common span when
// they lie whole samples apart, refused when they do not.
#include "convert/channel_alignment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/record_conversion.h"
#include "convert/source_formats.h"
#include "convert/station_xml.h"
#include "support/child_process.h"

namespace smproc::tools {
namespace {

// A channel at 200 Hz starting at `start` whose samples count from `first`
// (first, first + 1, ...): a sample's value tells its time.
Channel ramp(const char* name, const char* start, double first, std::size_t n) {
  Channel c;
  c.source = std::string(name) + ".mseed";
  c.name = name;
  c.start = start;
  c.start_utc = std::string(start).substr(0, 23) + "Z";
  c.interval = 0.005;
  for (std::size_t i = 0; i < n; ++i) {
    c.gal.push_back(first + static_cast<double>(i));
  }
  return c;
}

TEST(ChannelAlignmentTest, WholeSampleOffsetsAreCutToTheCommonSpan) {
  // Sample k of the time line is at 10:00:00.000 + k * 5 ms: HNE from
  // sample 24 (120 ms) to 123, HNN from 0 to 129, HNZ from 12 to 111.
  // Their common span is 24 to 111: 88 samples from HNE's start.
  std::vector<Channel> channels = {
      ramp("HNE", "2020-03-22T10:00:00.120038", 24, 100),
      ramp("HNN", "2020-03-22T10:00:00.000038", 0, 130),
      ramp("HNZ", "2020-03-22T10:00:00.060038", 12, 100)};
  std::string err;
  ASSERT_TRUE(align_channel_starts(&channels, &err)) << err;
  for (const Channel& c : channels) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.gal.size(), 88u);
    EXPECT_EQ(c.gal.front(), 24);
    EXPECT_EQ(c.gal.back(), 111);
    EXPECT_EQ(c.start, "2020-03-22T10:00:00.120038");
    EXPECT_EQ(c.start_utc.value_or(""), "2020-03-22T10:00:00.120Z");
  }
  // Each cut channel says how much it lost at each end.
  EXPECT_EQ(channels[0].notes.at(0),
            "cut to the span all channels cover: 0 samples (0 s) before its "
            "start and 12 samples (0.06 s) after its end dropped");
  EXPECT_EQ(channels[1].notes.at(0),
            "cut to the span all channels cover: 24 samples (0.12 s) before "
            "its start and 18 samples (0.09 s) after its end dropped");
  ASSERT_EQ(channels[2].changes.size(), 1u);
  EXPECT_EQ(channels[2].changes[0].step, "window");
  EXPECT_EQ(channels[2].changes[0].detail,
            "channels cut to the span they all cover: from "
            "2020-03-22T10:00:00.120038, 88 samples at 200 Hz");
}

TEST(ChannelAlignmentTest, SameStartsAreLeftAsTheyAre) {
  std::vector<Channel> channels = {
      ramp("HNE", "2020-03-22T10:00:00.000038", 0, 10),
      ramp("HNN", "2020-03-22T10:00:00.000038", 0, 12), ramp("HNZ", "", 0, 11)};
  std::string err;
  ASSERT_TRUE(align_channel_starts(&channels, &err)) << err;
  EXPECT_EQ(channels[1].gal.size(), 12u);
  EXPECT_TRUE(channels[1].notes.empty());
  EXPECT_TRUE(channels[1].changes.empty());
}

TEST(ChannelAlignmentTest, OffsetsThatAreNotWholeSamplesAreRefused) {
  const struct {
    const char* later;  // HNN's start; HNE starts at .000038
    const char* why;    // the end of the message
  } cases[] = {
      // 2.5 ms: half a sample.
      {"2020-03-22T10:00:00.002538",
       ", 0.0025 s apart: not a whole number of the 0.005 s sampling "
       "interval"},
      // 5.1 ms: 1.02 samples, past the 1 % allowed.
      {"2020-03-22T10:00:00.005138",
       ", 0.0051 s apart: not a whole number of the 0.005 s sampling "
       "interval"},
      // A start that is not a time.
      {"day 81", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.later);
    std::vector<Channel> channels = {
        ramp("HNE", "2020-03-22T10:00:00.000038", 0, 10),
        ramp("HNN", c.later, 0, 10)};
    std::string err;
    EXPECT_FALSE(align_channel_starts(&channels, &err));
    EXPECT_EQ(err, std::string("expected channels that start at the same "
                               "time, found 2020-03-22T10:00:00.000038 "
                               "(HNE.mseed HNE) and ") +
                       c.later + " (HNN.mseed HNN)" + c.why);
    EXPECT_EQ(channels[1].gal.size(), 10u);
  }
  // 5.04 ms is one sample within 1 %: taken as one.
  std::vector<Channel> near = {
      ramp("HNE", "2020-03-22T10:00:00.000038", 0, 10),
      ramp("HNN", "2020-03-22T10:00:00.005078", 1, 10)};
  std::string err;
  ASSERT_TRUE(align_channel_starts(&near, &err)) << err;
  EXPECT_EQ(near[0].gal, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(near[1].gal, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(ChannelAlignmentTest, ChannelsWithNoTimeInCommonAreRefused) {
  std::vector<Channel> channels = {
      ramp("HNE", "2020-03-22T10:00:00.000038", 0, 10),
      ramp("HNN", "2020-03-22T10:00:01.000038", 200, 10)};
  std::string err;
  EXPECT_FALSE(align_channel_starts(&channels, &err));
  EXPECT_EQ(err,
            "expected channels that cover a common span of time, found "
            "2020-03-22T10:00:00.000038 (HNE.mseed HNE) and "
            "2020-03-22T10:00:01.000038 (HNN.mseed HNN) with no sample time "
            "in common");
}

// SL.KOGS's three miniSEED channels at 200 Hz: HNE starts at
// 05:23:57.2045 with 19404 samples, HNN 0.12 s (24 samples) earlier with
// 19558, HNZ 1.24 s (248 samples) earlier with 19689. The record holds the
// 19404 samples from HNE's start, each channel's own samples at those times.
TEST(ChannelAlignmentTest, TheKogsChannelsBecomeOneRecordFromTheLatestStart) {
  namespace fs = std::filesystem;
  const fs::path folder =
      fs::path(SMPROC_SOURCE_DIR) / "tests/tools/data/variants/mseed/SL.KOGS";
  std::vector<StationXml> metadata(1);
  std::vector<fs::path> files;
  std::string err;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().extension() == ".mseed") files.push_back(e.path());
    if (e.path().extension() != ".xml") continue;
    ASSERT_TRUE(parse_station_xml(e.path().string(),
                                  smproc::testing::read_file(e.path()),
                                  &metadata[0], &err))
        << err;
  }
  std::sort(files.begin(), files.end());  // HNE, HNN, HNZ
  ASSERT_EQ(files.size(), 3u);
  std::vector<Channel> channels;
  for (const fs::path& f : files) {
    ASSERT_TRUE(read_source(f.string(), smproc::testing::read_file(f),
                            SourceFormat::kMseed, {metadata, ""}, &channels,
                            &err))
        << err;
  }
  ASSERT_EQ(channels.size(), 3u);
  const std::vector<double> hne = channels[0].gal, hnn = channels[1].gal,
                            hnz = channels[2].gal;
  ConvertedRecord record;
  ASSERT_TRUE(convert_channels(channels, {}, &record, &err)) << err;
  // NS from HNN, EW from HNE, UD from HNZ.
  const struct {
    const std::vector<double>* source;
    std::size_t before;
    std::size_t original;
  } expected[] = {{&hnn, 24, 19558}, {&hne, 0, 19404}, {&hnz, 248, 19689}};
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const std::vector<double>& got = record.full_rate[k];
    ASSERT_EQ(got.size(), 19404u);
    const auto from = expected[k].source->begin() +
                      static_cast<std::ptrdiff_t>(expected[k].before);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), from));
    EXPECT_EQ(record.description.components[k].original_samples,
              expected[k].original);
  }
  EXPECT_EQ(record.description.record_start_utc.value_or(""),
            "2020-03-22T05:23:57.205Z");
  EXPECT_EQ(record.start, "2020-03-22T05:23:57.204538");
  const auto& changes = record.description.changes;
  EXPECT_EQ(
      std::count_if(changes.begin(), changes.end(),
                    [](const RecordChange& c) {
                      return c.step == "window" &&
                             c.detail.ends_with("19404 samples at 200 Hz");
                    }),
      1);
}

}  // namespace
}  // namespace smproc::tools
