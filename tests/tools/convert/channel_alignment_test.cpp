// Channels that start at different times: cut to their common span when
// they lie whole samples apart, refused when they do not.
#include "convert/channel_alignment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace smproc::tools
