// The column files' reader takes a row as smproc writes it in one pass and
// any other spelling of a row the general way: both must read the same
// values, decimals and line numbers.
#include "common/column_file.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace smproc::tools {
namespace {

TEST(ColumnFileTest, EverySpellingOfARowReadsAsTheRowSmprocWrites) {
  const std::string_view written =
      "   0.500,     -1.2345,      0.0000,     12.3456,";
  const std::string_view spellings[] = {
      "0.500,-1.2345,0.0000,12.3456",             // no blanks, no last comma
      "\t0.500 ,\t-1.2345 , 0.0000,12.3456 ,  ",  // tabs and blanks
      "+0.500, -1.2345, +0, 1234.56e-2,",         // signs and an exponent
      "0.5000000000000000000000,-1.2345,0,12.3456,",  // more than 19 digits
  };
  const std::string heading = " time(s),NS,EW,UD\r\n";
  ColumnFile want, got;
  std::string err;
  ASSERT_TRUE(parse_column_file("w", heading + std::string(written) + "\r\n",
                                ColumnFileKind::kWaveform, &want, &err))
      << err;
  EXPECT_EQ(want.axis, (std::vector<double>{0.5}));
  EXPECT_EQ(want.values[0], (std::vector<double>{-1.2345}));
  EXPECT_EQ(want.values[2], (std::vector<double>{12.3456}));
  EXPECT_EQ(want.axis_decimals, 3);
  for (const std::string_view row : spellings) {
    ASSERT_TRUE(parse_column_file("s", heading + "\n" + std::string(row) + "\n",
                                  ColumnFileKind::kWaveform, &got, &err))
        << row << ": " << err;
    EXPECT_EQ(got.axis, want.axis) << row;
    for (std::size_t c = 0; c < 3; ++c) {
      EXPECT_EQ(got.values[c], want.values[c]) << row;
    }
    EXPECT_EQ(got.lines, (std::vector<std::size_t>{3})) << row;
  }
  // A row that only starts like one smproc writes is refused all the same.
  for (const std::string_view row :
       {"0.500, -1.2345, 0.0000, 12.3456, 7,", "0.500, -1.2345 1, 0, 2,",
        "0.500, -1.2345, 0.0000,", "0.500, -1.2345, 0.0000, 12.3456x,"}) {
    EXPECT_FALSE(parse_column_file("s", heading + std::string(row) + "\n",
                                   ColumnFileKind::kWaveform, &got, &err))
        << row;
    EXPECT_EQ(err.rfind("s:2: ", 0), 0u) << err;
  }
}

}  // namespace
}  // namespace smproc::tools
