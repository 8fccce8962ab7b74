// A record's own answer script: the batch's answers with the record's
// corners, whatever the batch script's layout, and read back the same.
#include "quality/corner_script.h"

#include <gtest/gtest.h>

#include "run/processing_run.h"
#include "run/run_summary.h"

namespace smproc::quality {
namespace {

// script_with_corners answers the band-pass question with yes and the given corners, keeps every
// other answer, and writes the result in one layout: LF line ends, all four corners on one line,
// and a final blank line. This holds whether the input had band-pass off, corners over two lines,
// CR LF ends, or trailing extra values such as "x".
TEST(CornerScriptTest, BatchAnswersWithTheRecordsCorners) {
  const Corners corners = {0.0707, 0.141, 18.8, 37.5};
  const struct {
    const char* what;
    std::string script, expected;
  } cases[] = {
      {"band-pass off", "0\n0\n1\n0\n0\nvel.csv\n\n",
       "0\n1\n0.0707 0.141 18.8 37.5\n1\n0\n0\nvel.csv\n\n"},
      {"band-pass on, a window, every other row",
       "0\n1\n0.1 0.2 20 25\n2\n1\n10\n60.5\n1\ndis.csv\n\n",
       "0\n1\n0.0707 0.141 18.8 37.5\n2\n1\n10\n60.5\n1\ndis.csv\n\n"},
      {"corners over two lines, blank lines, polarity answers, extra values",
       "1\n0\n1\n7\n\n1  7\n0.1 0.2\n20 25\n\n1\n0\n0\n  v.csv\nx\n",
       "1\n0\n1\n0\n1\n0.0707 0.141 18.8 37.5\n1\n0\n0\n  v.csv\n\n"},
      {"a polarity question answered with no change",
       "1\n0\n0\n0\n0\n0\n0\n0\n"
       "acc.csv\n",
       "0\n1\n0.0707 0.141 18.8 37.5\n0\n0\n0\nacc.csv\n\n"},
      {"CR LF line ends", "0\r\n0\r\n3\r\n0\r\n4\r\nvel.csv\r\n\r\n",
       "0\n1\n0.0707 0.141 18.8 37.5\n3\n0\n4\nvel.csv\n\n"},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> got =
        script_with_corners(c.script, corners);
    ASSERT_TRUE(got) << c.what;
    EXPECT_EQ(*got, c.expected) << c.what;
    // Read back: the corners as given, everything else as before.
    const auto before = read_answer_script(c.script);
    const auto after = read_answer_script(*got);
    ASSERT_TRUE(before && after) << c.what;
    ASSERT_TRUE(after->corners) << c.what;
    EXPECT_EQ(after->corners->fl1, 0.0707) << c.what;
    EXPECT_EQ(after->corners->fh2, 37.5) << c.what;
    EXPECT_EQ(after->reversed, before->reversed) << c.what;
    EXPECT_EQ(after->operation, before->operation) << c.what;
    EXPECT_EQ(after->stride, before->stride) << c.what;
    EXPECT_EQ(after->output_name, before->output_name) << c.what;
    EXPECT_EQ(after->window.has_value(), before->window.has_value());
  }
}

// Each of these gives nullopt: an empty script, one ending after two corners, one with no output
// name, a non-numeric first answer, and corners out of order (5 before 2).
TEST(CornerScriptTest, ScriptsTheProgramWouldNotFollowGiveNothing) {
  for (const char* script :
       {"", "0\n1\n0.1 0.2\n", "0\n0\n1\n0\n0\n", "y\n0\n1\n0\n0\nvel.csv\n",
        "0\n1\n5 2 3 4\n1\n0\n0\nvel.csv\n"}) {
    EXPECT_FALSE(script_with_corners(script, {1, 2, 3, 4})) << script;
  }
}

// Each corner is written in the shortest form that reads back exactly: 2 as "2", 1e-5 as "1e-05".
TEST(CornerScriptTest, CornersReadBackExactly) {
  EXPECT_EQ(corners_line({0.0707, 0.141, 18.8, 37.5}),
            "0.0707 0.141 18.8 37.5");
  EXPECT_EQ(corners_line({1, 2, 20, 40}), "1 2 20 40");
  EXPECT_EQ(corners_line({0.000123, 1e-5, 123000, 2.5}),
            "0.000123 1e-05 123000 2.5");
}

}  // namespace
}  // namespace smproc::quality
