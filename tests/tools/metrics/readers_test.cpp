// Reading waveform files, amp3.csv and record folders: good files, the
// faults each must name, and the K-NET AOM006 record against its header
// peaks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "metrics/amplitude_file.h"
#include "metrics/peaks.h"
#include "metrics/record_folder.h"
#include "metrics/waveform_file.h"
#include "support/child_process.h"
#include "text/reading/list_value.h"

namespace smproc::metrics {
namespace {

using smproc::testing::ScratchDir;
using smproc::testing::write_file;

// Rows the way smproc writes them: F8.3 time, three F12.4 values, CR LF.
std::string waveform_text(std::size_t n, double dt) {
  // The heading starts with a space and every row ends in CR LF, as smproc writes it; the test at
  // 638 covers the plain form without the space.
  std::string text = " time(s),NS,EW,UD\r\n";
  for (std::size_t i = 0; i < n; ++i) {
    // Each row is 8 + 3·12 characters plus four commas and CR LF, 50 in all, so 80 leaves room as
    // long as no value is wider than its field; EW reaches -2·16383 = -32766.0000, 11 characters.
    char row[80];
    const double t = static_cast<double>(i) * dt;
    // NS carries sin(t), EW carries -2·i so that row 1 reads -2, and UD is a constant 0.5, which
    // gives each check below a known value.
    std::snprintf(row, sizeof row, "%8.3f,%12.4f,%12.4f,%12.4f,\r\n", t,
                  std::sin(t), -2.0 * static_cast<double>(i), 0.5);
    text += row;
  }
  return text;
}

// The interval is taken from the printed time column, not from the dt that built it:
// 0.009999999776482582 printed with three decimals reads 0.010, 0.020, …, so the reader must give
// exactly 0.01. Two rows is the fewest that give a spacing.
TEST(WaveformFileTest, ReadsRowsAndTheIntervalFromTheTimeColumn) {
  const struct {
    std::size_t rows;
    double dt;  // as smproc holds it
    double expected_dt;
  } cases[] = {{3001, 0.02, 0.02},
               {16384, 0.009999999776482582, 0.01},
               {2, 0.01, 0.01},
               {500, 0.005, 0.005}};
  for (const auto& c : cases) {
    ThreeComponents w;
    std::string err;
    ASSERT_TRUE(
        parse_waveform_file("w.csv", waveform_text(c.rows, c.dt), &w, &err))
        << err;
    // An exact comparison, so the interval must come out as the decimal value itself, not as a
    // value near it.
    EXPECT_EQ(w.dt, c.expected_dt);
    ASSERT_EQ(w.values[0].size(), c.rows);
    EXPECT_EQ(w.values[1][1], -2.0);
    EXPECT_EQ(w.values[2].back(), 0.5);
  }
  // LF line ends, no trailing commas, a blank line at the end.
  ThreeComponents w;
  std::string err;
  ASSERT_TRUE(parse_waveform_file(
      "w.csv", "time(s),NS,EW,UD\n0.000,1,2,3\n0.010,4,5,6\n\n", &w, &err))
      << err;
  EXPECT_EQ(w.values[2][1], 6.0);
}

TEST(WaveformFileTest, NamesFileLineAndFault) {
  const std::string good = waveform_text(5, 0.01);
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"", "w.csv: empty file, expected a waveform file"},
      {" frequency(Hz),  0.,  0.,  0.\r\n  0.0061,  0.1E+03,  0.0E+00,  "
       "0.5E+00,\r\n",
       "w.csv:1: this is a spectrum file (amp3.csv), not a waveform file"},
      {"Station AOM006 NS\r\n",
       "w.csv:1: not a waveform file: expected the "
       "heading \"time(s),...\", found \"Station "
       "AOM006 NS\""},
      {" time(s),NS,EW,UD\r\n", "w.csv:1: no rows after the heading"},
      {" time(s),NS,EW,UD\r\n   0.000,  1.0,  2.0\r\n",
       "w.csv:2: expected four numbers separated by commas, found 3 cells"},
      {" time(s),NS,EW,UD\r\n   0.000,  1.0,  2.0,\r\n",
       "w.csv:2: column 4: expected a finite number, found \"\""},
      {" time(s),NS,EW,UD\r\n   0.000,  1.0,  2.0,  x,\r\n",
       "w.csv:2: column 4: expected a finite number, found \"x\""},
      {" time(s),NS,EW,UD\r\n   0.000,  ************,  2.0,  3,\r\n",
       "w.csv:2: column 2: a value too wide for its field (written as "
       "asterisks)"},
      {" time(s),NS,EW,UD\r\n   0.000,  NaN,  2.0,  3,\r\n",
       "w.csv:2: column 2: expected a finite number, found \"NaN\""},
      {" time(s),NS,EW,UD\r\n   0.000, 1, 2, 3, 4\r\n",
       "w.csv:2: expected four numbers, found more: \" 4\""},
      {" time(s),NS,EW,UD\r\n   0.000, 1, 2, 3,\r\n",
       "w.csv:2: time column needs at least two rows to know the spacing (the "
       "sampling interval must be uniform)"},
      {" time(s),NS,EW,UD\r\n   0.000, 1, 2, 3,\r\n   0.010, 1, 2, 3,\r\n   "
       "0.030, 1, 2, 3,\r\n   0.040, 1, 2, 3,\r\n",
       "w.csv:4: time column is not equally spaced: a step of 0.020 from the "
       "row before, where the steps are 0.010 (the sampling interval must be "
       "uniform)"},
      {" time(s),NS,EW,UD\r\n0.000,1,2,3\n0.010,1,2,3\n0.020,1,2,3\n"
       "0.030,1,2,3\n0.040,1,2,3\n0.050,1,2,3\n0.062,1,2,3\n0.074,1,2,3\n"
       "0.086,1,2,3\n0.098,1,2,3\n0.110,1,2,3\n",
       "w.csv:2: time column is not equally spaced: its values drift from an "
       "equal spacing (expected about -0.002) (the sampling interval must be "
       "uniform)"},
      {" time(s),NS,EW,UD\r\n   0.010, 1, 2, 3,\r\n   0.000, 1, 2, 3,\r\n",
       "w.csv:3: time column does not increase (the sampling "
       "interval must be uniform)"},
  };
  // An uneven single step (0.020 among 0.010) is reported at its own row, while steady 0.012 steps
  // from row 8 on are reported as drift with the line given in the message.
  for (const auto& c : cases) {
    ThreeComponents w;
    std::string err;
    EXPECT_FALSE(parse_waveform_file("w.csv", c.text, &w, &err)) << c.message;
    EXPECT_EQ(err, c.message);
  }
}

// df ≈ 0.0061035 Hz, but F8.4 prints 0.0061. Reading the column as written would be off by about
// 3.5e-6 at the first row, far outside the 1e-8 allowed, so the frequencies must come from a
// spacing fitted over all 8192 rows.
TEST(AmplitudeFileTest, FrequenciesComeFromTheFittedSpacing) {
  // 8192 rows of a 16384-point transform at smproc's interval: the F8.4
  // column holds 0.0061 for 0.0061035...
  const double df = 1 / (16384 * 0.009999999776482582);
  std::string text = " frequency(Hz),  0.,  0.,  0.\r\n";
  for (int k = 1; k <= 8192; ++k) {
    char row[80];
    std::snprintf(row, sizeof row, "%8.4f,%12.4E,%12.4E,%12.4E,\r\n", k * df,
                  1.0 / k, 0.0, 2.0);
    text += row;
  }
  AmplitudeSpectra s;
  std::string err;
  ASSERT_TRUE(parse_amplitude_file("amp3.csv", text, &s, &err)) << err;
  ASSERT_EQ(s.frequency.size(), 8192u);
  EXPECT_NEAR(s.frequency[0], df, 1e-8);
  EXPECT_NEAR(s.frequency[8191], 8192 * df, 1e-6);
  // Row k holds 1/k in the first column and 2.0 in the third, both exact in %12.4E, so equality is
  // exact.
  EXPECT_EQ(s.amplitude[0][0], 1.0);
  EXPECT_EQ(s.amplitude[2][5], 2.0);

  AmplitudeSpectra bad;
  EXPECT_FALSE(
      parse_amplitude_file("w.csv", waveform_text(3, 0.01), &bad, &err));
  EXPECT_EQ(err,
            "w.csv:1: this is a waveform file, not a spectrum file "
            "(amp3.csv)");
}

// The two header lines give the station, the origin date and time and the magnitude as text.
TEST(RecordFolderTest, HeaderFieldsAndInterval) {
  const RecordInfo h = parse_record_header(
      "Station AOM006 NS component acceleration (gal) from "
      "AOM0061801241951.NS (K-NET)",
      "Origin 2018/01/24 19:51:00 JST M6.2, record start 2018/01/24 19:51:40 "
      "JST, 100Hz, 11400 samples, scale 7845(gal)/8223790");
  EXPECT_EQ(h.station, "AOM006");
  EXPECT_EQ(h.origin_date(), "2018/01/24");
  EXPECT_EQ(h.origin_time(), "19:51:00");
  EXPECT_EQ(h.magnitude_value(), "6.2");

  // The interval comes from "NNNHz" or "dt=" on the second line, and 0.01 s is used when neither
  // is there.
  const struct {
    std::string second_line;
    double dt;
  } cases[] = {{"Origin x y 200Hz, 5 samples", 0.005},
               {"dt=0.02 s npts=5", 0.02},
               {"no interval named here", 0.01}};
  for (const auto& c : cases) {
    std::array<std::string, 2> header;
    std::vector<double> samples;
    double dt = 0;
    std::string err;
    // Commas and spaces both separate samples. A leading plus sign and a D exponent are accepted.
    ASSERT_TRUE(parse_record_file(
        "r", "Station X\n" + c.second_line + "\n1, 2.5e0 -3D0\n+4 5 6\n",
        &header, &samples, &dt, &err))
        << err;
    EXPECT_EQ(dt, c.dt);
    EXPECT_EQ(samples, (std::vector<double>{1, 2.5, -3, 4, 5, 6}));
  }
  std::array<std::string, 2> header;
  std::vector<double> samples;
  double dt = 0;
  std::string err;
  EXPECT_FALSE(
      parse_record_file("r", "only one line\n", &header, &samples, &dt, &err));
  EXPECT_EQ(err,
            "r:2: expected header line 2 of a record file, found the "
            "end of the file");
  // A cell with trailing junk is quoted in the message with its line number, here 4.
  EXPECT_FALSE(parse_record_file("r", "a\nb\n1 2\n3 4x 5\n", &header, &samples,
                                 &dt, &err));
  EXPECT_EQ(err,
            "r:4: expected a sample (a finite decimal number), found "
            "\"4x\"");
}

// Every sample is the value smproc's own reader gives it, whatever its
// spelling (a quick scan takes most; the others go to the reader itself),
// and a cell that reader refuses is refused.
TEST(RecordFolderTest, SamplesAreReadAsTheProgramReadsThem) {
  // The spellings cover Fortran list forms (D exponent, an exponent without a letter as in 1.5-3,
  // a leading +.), more digits than a double holds, and -0.
  const std::vector<std::string> good = {"9.894263e+00",
                                         "-1.234567E-05",
                                         "0.5",
                                         "+.25",
                                         "1.5D0",
                                         "1.5-3",
                                         "2.5d+2",
                                         "-0",
                                         "1e5",
                                         "7",
                                         "123456789.123456789012345",
                                         "0.1000000000000000055511151231257827",
                                         "6.02214076e+23",
                                         "-3.0000000000000004"};
  std::string text = "Station X\n100Hz\n";
  // The separator switches between a space and a newline with the text's length mod 3, so the
  // samples land on lines of uneven length.
  for (const std::string& g : good) text += g + (text.size() % 3 ? " " : "\n");
  text += "\r\n";
  std::array<std::string, 2> header;
  std::vector<double> samples;
  double dt = 0;
  std::string err;
  ASSERT_TRUE(parse_record_file("r", text, &header, &samples, &dt, &err))
      << err;
  ASSERT_EQ(samples.size(), good.size());
  for (std::size_t k = 0; k < good.size(); ++k) {
    // Equality with read_list_real is exact, so no spelling may be rounded differently by the
    // faster path.
    EXPECT_EQ(samples[k], read_list_real(good[k]).value()) << good[k];
  }
  // Each bad cell near the text's end and with a long line after it, so
  // that the scan in place and the padded copy both meet it.
  for (const std::string bad :
       {"3*1.5", "1.5*", "1/", "/", "x", "1.5e", "--1", "1e999", "nan",
        "9.894263e+00x", "-1.234567e-05/", "1.5e+999"}) {
    // Each cell is either refused by read_list_real or read as infinite (1e999, 1.5e+999), and
    // either way the record reader must refuse it.
    EXPECT_FALSE(read_list_real(bad) && std::isfinite(*read_list_real(bad)))
        << bad;
    // A short and a long tail after the bad cell put it both near the end of the text and in the
    // middle of a longer line.
    for (const std::string tail : {" 2\n", " 2 3.000000e+00 4.000000e+00\n"}) {
      EXPECT_FALSE(parse_record_file("r", "a\nb\n1 " + bad + tail, &header,
                                     &samples, &dt, &err))
          << bad;
      // The message must quote the bad cell as written.
      EXPECT_NE(err.find("\"" + bad + "\""), std::string::npos) << err;
    }
  }
  // A lone carriage return inside a line ends no cell.
  EXPECT_FALSE(parse_record_file("r", "a\nb\n1 2.5\r3.5 2 3.000000e+00\n",
                                 &header, &samples, &dt, &err));
}

// The header of each K-NET file states its peak about the whole-record
// mean: Max. Acc. 32.196 (NS), 32.940 (EW), 14.425 (UD) gal. The bundled
// example holds the converted record with 7 significant digits.
TEST(RecordFolderTest, KnetAom006PeaksMatchTheFileHeaders) {
  // The bundled K-NET example: 100 Hz and 11400 samples, as its header states.
  RecordFolder r;
  std::string err;
  ASSERT_TRUE(read_record_folder(
      std::string(SMPROC_SOURCE_DIR) + "/examples/knet-aom006", &r, &err))
      << err;
  EXPECT_EQ(r.samples.dt, 0.01);
  EXPECT_EQ(r.header.station, "AOM006");
  EXPECT_EQ(r.header.magnitude_value(), "6.2");
  const double header_peaks[] = {32.196, 32.940, 14.425};
  for (std::size_t c = 0; c < 3; ++c) {
    ASSERT_EQ(r.samples.values[c].size(), 11400u);
    // The tolerance 0.0005 is half a unit in the third decimal of the header's peaks.
    EXPECT_NEAR(std::fabs(find_peak(r.samples.values[c], 0.01).value),
                header_peaks[c], 0.0005)
        << c;
  }
}

// An empty folder fails, and the message names the first record file, qm_velardNS.
TEST(RecordFolderTest, MissingFileAndUnequalLengths) {
  ScratchDir dir;
  RecordFolder r;
  std::string err;
  EXPECT_FALSE(read_record_folder(dir.path(), &r, &err));
  EXPECT_NE(err.find("qm_velardNS"), std::string::npos) << err;
  // The three files hold 6, 5 and 7 samples, so all are cut to 5 with a warning.
  write_file(dir.path() / "qm_velardNS", "h\nh\n1 2 3 4 5\n6\n");
  write_file(dir.path() / "qm_velardEW", "h\nh\n1 2 3 4 5\n");
  write_file(dir.path() / "qm_velardUD", "h\nh\n1 2 3 4 5\n6 7\n");
  ASSERT_TRUE(read_record_folder(dir.path(), &r, &err)) << err;
  EXPECT_EQ(r.samples.values[0].size(), 5u);
  EXPECT_NE(r.warning.find("cut to the shortest, 5"), std::string::npos);
  // EW's 1 to 5 come back as -2 to 2, with their mean of 3 removed.
  EXPECT_EQ(r.samples.values[1], (std::vector<double>{-2, -1, 0, 1, 2}));
}

}  // namespace
}  // namespace smproc::metrics
