// A record's own answer script: the batch's script with only its band-pass
// answer replaced, whatever the script's layout.
#include "quality/corner_script.h"

#include <gtest/gtest.h>

#include "metrics/answer_plan.h"

namespace smproc::quality {
namespace {

TEST(CornerScriptTest, ReplacesOnlyTheBandPassAnswer) {
  const Corners corners = {0.0707, 0.141, 18.8, 37.5};
  const struct {
    const char* what;
    std::string script, expected;
  } cases[] = {
      {"band-pass off", "0\n0\n1\n0\n0\nvel.csv\n\n",
       "0\n1\n0.0707 0.141 18.8 37.5\n1\n0\n0\nvel.csv\n\n"},
      {"band-pass on", "0\n1\n0.1 0.2 20 25\n2\n0\n0\ndis.csv\n\n",
       "0\n1\n0.0707 0.141 18.8 37.5\n2\n0\n0\ndis.csv\n\n"},
      {"corners over two lines, blank lines, polarity answers",
       "1\n0\n1\n0\n\n1  7\n0.1 0.2\n20 25\n\n1\n1\n10\n60\n1\nvel.csv\nx\n",
       "1\n0\n1\n0\n\n1\n0.0707 0.141 18.8 37.5\n\n1\n1\n10\n60\n1\nvel.csv\n"
       "x\n"},
      {"CR LF line ends", "0\r\n0\r\n1\r\n0\r\n0\r\nvel.csv\r\n\r\n",
       "0\r\n1\r\n0.0707 0.141 18.8 37.5\r\n1\r\n0\r\n0\r\nvel.csv\r\n\r\n"},
      {"no end of line after the last answer", "0\n0\n0\n0\n0\nacc.csv",
       "0\n1\n0.0707 0.141 18.8 37.5\n0\n0\n0\nacc.csv"},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> got =
        script_with_corners(c.script, corners);
    ASSERT_TRUE(got) << c.what;
    EXPECT_EQ(*got, c.expected) << c.what;
    // Read back: the corners as given, everything else as before.
    const auto before = metrics::read_answer_plan(c.script);
    const auto after = metrics::read_answer_plan(*got);
    ASSERT_TRUE(before && after) << c.what;
    EXPECT_EQ(after->corners, corners) << c.what;
    EXPECT_EQ(after->operation, before->operation) << c.what;
    EXPECT_EQ(after->window_start, before->window_start) << c.what;
    EXPECT_EQ(after->waveform_file, before->waveform_file) << c.what;
  }
}

TEST(CornerScriptTest, ScriptsThatCannotBeFollowedGiveNothing) {
  for (const char* script :
       {"", "0\n1\n0.1 0.2\n", "0\n0\n1\n0\n0\n", "y\n0\n1\n0\n0\nvel.csv\n"}) {
    EXPECT_FALSE(script_with_corners(script, {1, 2, 3, 4})) << script;
  }
}

TEST(CornerScriptTest, CornersReadBackExactly) {
  EXPECT_EQ(corners_line({0.0707, 0.141, 18.8, 37.5}),
            "0.0707 0.141 18.8 37.5");
  EXPECT_EQ(corners_line({1, 2, 20, 40}), "1 2 20 40");
  EXPECT_EQ(corners_line({0.000123, 1e-5, 123000, 2.5}),
            "0.000123 1e-05 123000 2.5");
}

}  // namespace
}  // namespace smproc::quality
