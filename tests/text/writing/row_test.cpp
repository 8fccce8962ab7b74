// Tests of the row records and their end-of-row rule. Every expected text is
// derived by hand from the rendering rules.
#include "text/writing/row.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace smproc {
namespace {

// One row: the layout the row is written in (only kSpectrumRow or kWaveformRow here), the values
// given to it, and the text expected after the existing text.
struct RowCase {
  const char* name;
  const RowLayout* layout;
  std::vector<double> values;
  std::string_view expected;
};

TEST(RowTest, EndOfRowRule) {
  // Each field is followed by a comma while the layout still has repetitions left. If a row ends
  // early, its last comma stays before the line end. If the values use up every repetition, the
  // row ends without a comma.
  const std::vector<RowCase> cases = {
      {"spectrum row",
       &kSpectrumRow,
       {0.0122, 123.456, 0.0, 1.5E-120},
       "  0.0122,  0.1235E+03,  0.0000E+00,  0.1500-119,\r\n"},
      {"waveform row",
       &kWaveformRow,
       {0.009999999776482582, -0.0123, 1.5, 0.0},
       "   0.010,     -0.0123,      1.5000,      0.0000,\r\n"},
      {"first field only", &kWaveformRow, {0.0}, "   0.000,\r\n"},
      {"waveform repetitions used up",
       &kWaveformRow,
       {1.0, 2.0, 3.0, 4.0, 5.0},
       "   1.000,      2.0000,      3.0000,      4.0000,      5.0000\r\n"},
      {"spectrum repetitions used up",
       &kSpectrumRow,
       {0.5, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0},
       "  0.5000,  0.1000E+01,  0.2000E+01,  0.3000E+01,  0.4000E+01,"
       "  0.5000E+01,  0.6000E+01\r\n"},
  };
  for (const RowCase& c : cases) {
    // The output starts with a record already in it, so the check also shows that append_row adds
    // to the string and does not replace what it holds.
    std::string out = "previous\r\n";
    append_row(out, *c.layout, c.values);
    EXPECT_EQ(out, "previous\r\n" + std::string(c.expected)) << c.name;
  }
}

}  // namespace
}  // namespace smproc
