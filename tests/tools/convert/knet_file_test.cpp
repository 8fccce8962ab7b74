// The K-NET/KiK-net reader and the record-file writer of smconvert, on a
// small made-up file and on real ones.
#include "convert/knet_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/record_writer.h"
#include "support/child_process.h"

namespace smproc::tools {
namespace {

namespace fs = std::filesystem;
using smproc::testing::read_file;

fs::path data_dir() { return fs::path(SMPROC_SOURCE_DIR) / "tests/tools/data"; }
// Its qm_velard files serve as independently converted references below.
fs::path example_dir() {
  return fs::path(SMPROC_SOURCE_DIR) / "examples/knet-aom006";
}

// A made-up K-NET file: the 17 header lines and two lines of counts.
std::vector<std::string> small_file_lines() {
  // Duration 0.06 s at 100 Hz declares 6 counts, four on the first count line and two on the
  // second; with the scale 7845(gal)/8223790 a count of 8223790 is exactly 7845 gal. Tests below
  // change single lines of this file to build malformed ones.
  return {
      "Origin Time       2018/01/24 19:51:00",
      "Lat.              41.0",
      "Long.             142.5",
      "Depth. (km)       30",
      "Mag.              6.2",
      "Station Code      AOM006",
      "Station Lat.      41.1976",
      "Station Long.     140.9972",
      "Station Height(m) 2",
      "Record Time       2018/01/24 19:51:40",
      "Sampling Freq(Hz) 100Hz",
      "Duration Time(s)  0.06",
      "Dir.              N-S",
      "Scale Factor      7845(gal)/8223790",
      "Max. Acc. (gal)   32.196",
      "Last Correction   2018/01/24 19:51:40",
      "Memo.             ",
      "   -5798    -5809        0  8223790 ",
      "   12   -1 ",
  };
}

std::string join(const std::vector<std::string>& lines,
                 std::string_view end = "\n") {
  // Appends `end` after every line, the last included, so the text always ends with a line
  // terminator.
  std::string text;
  for (const std::string& line : lines) text += line + std::string(end);
  return text;
}

TEST(KnetFileTest, ReadsHeaderAndCounts) {
  // The same file is read once with LF and once with CRLF line ends; both must give identical
  // fields and counts.
  for (std::string_view end : {"\n", "\r\n"}) {
    KnetFile file;
    std::string err;
    // Empty options give the default reader, which refuses rates other than 100 Hz.
    ASSERT_TRUE(
        parse_knet_file("a.NS", join(small_file_lines(), end), {}, &file, &err))
        << err;
    EXPECT_EQ(file.header.origin_time, "2018/01/24 19:51:00");
    EXPECT_EQ(file.header.station_code, "AOM006");
    EXPECT_EQ(file.header.record_time, "2018/01/24 19:51:40");
    EXPECT_EQ(file.header.sampling_hz, 100);
    EXPECT_EQ(file.header.direction, "N-S");
    EXPECT_EQ(file.header.magnitude, "6.2");
    // Counts from both lines are joined in file order, and 8223790 on the first line is read as a
    // count like the others.
    EXPECT_EQ(file.counts,
              (std::vector<std::int64_t>{-5798, -5809, 0, 8223790, 12, -1}));
    // The scale factor is applied as (count * 7845) / 8223790.
    EXPECT_EQ(count_to_gal(8223790, file.header), 7845.0);
    // EXPECT_EQ on doubles: count_to_gal must round exactly as this product-then-quotient does.
    EXPECT_EQ(count_to_gal(-5798, file.header), (-5798.0 * 7845.0) / 8223790.0);
  }
}

TEST(KnetFileTest, RefusesMalformedFilesNamingLineAndExpectation) {
  struct Case {
    const char* what;
    std::size_t line;         // 1-based line to replace; 0: none
    const char* replacement;  // the new line; nullptr: the line is removed
    std::size_t keep_lines;   // when not 0, the file is cut to this many lines
    const char* message;      // expected message
  };
  const Case cases[] = {
      {"Dir. line missing", 13, nullptr, 0,
       "a.NS:13: expected the header line \"Dir.\", found \"Scale Factor      "
       "7845(gal)/8223790\""},
      {"rate without Hz", 11, "Sampling Freq(Hz) 100", 0,
       "a.NS:11: expected \"Sampling Freq(Hz)\" followed by a rate such as "
       "100Hz, "
       "found \"100\""},
      {"scale without unit", 14, "Scale Factor      7845/8223790", 0,
       "a.NS:14: expected \"Scale Factor\" followed by a scale factor such as "
       "7845(gal)/8223790, found \"7845/8223790\""},
      {"scale dividing by zero", 14, "Scale Factor      7845(gal)/0", 0,
       "a.NS:14: expected \"Scale Factor\" followed by a scale factor such as "
       "7845(gal)/8223790, found \"7845(gal)/0\""},
      {"record time cut short", 10, "Record Time       2018/01/24 19:51", 0,
       "a.NS:10: expected \"Record Time\" followed by a time such as "
       "2018/01/24 19:51:40, found \"2018/01/24 19:51\""},
      {"unknown direction", 13, "Dir.              X-Y", 0,
       "a.NS:13: expected \"Dir.\" followed by a direction: N-S, E-W, U-D or 1 "
       "to 6, found \"X-Y\""},
      {"empty station code", 6, "Station Code      ", 0,
       "a.NS:6: expected \"Station Code\" followed by a station code such as "
       "AOM006, found \"\""},
      {"magnitude not a number", 5, "Mag.              six", 0,
       "a.NS:5: expected \"Mag.\" followed by a number, found \"six\""},
      {"file ends in the header", 0, nullptr, 5,
       "a.NS:6: expected the header line \"Station Code\" (17 header lines "
       "come "
       "before the counts), found the end of the file"},
      {"no counts", 0, nullptr, 17,
       "a.NS:18: expected integer counts after the header, found none"},
      {"decimal count", 19, "   12   1.5 ", 0,
       "a.NS:19: expected an integer count, found \"1.5\""},
      {"letters among counts", 18, "   -5798    x9 ", 0,
       "a.NS:18: expected an integer count, found \"x9\""},
      // The counts the Duration Time declares, and not one more or less.
      {"counts cut short", 19, "   12 ", 0,
       "a.NS:19: Duration Time(s) 0.06 at 100Hz declares 6 counts, found 5: "
       "the file is truncated"},
      {"counts running on", 19, "   12   -1   7 ", 0,
       "a.NS:19: Duration Time(s) 0.06 at 100Hz declares 6 counts, found 7: "
       "the file runs on past its end"},
      {"rate other than 100 Hz", 11, "Sampling Freq(Hz) 200Hz", 0,
       "a.NS:11: sampling rate 200Hz, but smproc assumes 100Hz (0.01 s); "
       "smconvert resamples it"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = small_file_lines();
    // A replacement overwrites the line in place; a null replacement erases it, shifting every
    // later line up by one.
    if (c.line != 0) {
      if (c.replacement) {
        lines[c.line - 1] = c.replacement;
      } else {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(c.line) - 1);
      }
    }
    // Truncation happens after any edit and keeps the first keep_lines lines, here 5 or 17.
    if (c.keep_lines != 0) lines.resize(c.keep_lines);
    KnetFile file;
    std::string err;
    // The error must match word for word, file name and line number included.
    EXPECT_FALSE(parse_knet_file("a.NS", join(lines), {}, &file, &err))
        << c.what;
    EXPECT_EQ(err, c.message) << c.what;
  }
}

TEST(KnetFileTest, AllowRateAcceptsOtherSamplingRates) {
  std::vector<std::string> lines = small_file_lines();
  lines[10] = "Sampling Freq(Hz) 200Hz";
  lines[11] = "Duration Time(s)  0.03";
  KnetFile file;
  std::string err;
  // Setting allow_any_rate lifts the 100 Hz check that the malformed-files test expects to fail.
  ASSERT_TRUE(parse_knet_file("a.NS", join(lines), {.allow_any_rate = true},
                              &file, &err))
      << err;
  EXPECT_EQ(file.header.sampling_hz, 200);
}

TEST(KnetFileTest, DirectionNamesTheComponent) {
  // Digits 1 to 6 cycle through NS, EW and UD, so 4, 5 and 6 name the same components as 1, 2 and
  // 3.
  const std::pair<const char*, Component> named[] = {
      {"N-S", Component::kNS}, {"E-W", Component::kEW}, {"U-D", Component::kUD},
      {"1", Component::kNS},   {"2", Component::kEW},   {"3", Component::kUD},
      {"4", Component::kNS},   {"5", Component::kEW},   {"6", Component::kUD}};
  for (const auto& [text, component] : named) {
    EXPECT_EQ(direction_component(text), component) << text;
  }
  // Matching is exact: lowercase, no dash, 0, 7 and the empty text name no component.
  for (const char* text : {"", "7", "0", "NS", "n-s"}) {
    EXPECT_FALSE(direction_component(text).has_value()) << text;
  }
}

// The samples of a record file: the numbers after its two header lines.
std::vector<double> record_values(const std::string& text) {
  std::vector<double> values;
  std::size_t pos = 0;
  // Skips the two header lines by moving past the first two newlines.
  for (int header = 0; header < 2; ++header) pos = text.find('\n', pos) + 1;
  while (pos < text.size()) {
    pos = text.find_first_not_of(" \t\r\n", pos);
    if (pos == std::string::npos) break;
    // A token runs to the next whitespace or, for the last one, to the end of the text, where
    // find_first_of returns npos.
    const std::size_t end =
        std::min(text.find_first_of(" \t\r\n", pos), text.size());
    double v = 0;
    const auto r = std::from_chars(text.data() + pos, text.data() + end, v);
    // Each token must parse as a double to its end, so any stray text among the samples fails
    // here.
    EXPECT_EQ(r.ptr, text.data() + end) << text.substr(pos, end - pos);
    values.push_back(v);
    pos = end;
  }
  return values;
}

// Compares converted values with a reference written with seven significant
// digits.
void expect_matches_reference(const std::vector<double>& got,
                              const std::vector<double>& want,
                              const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    // The tolerance is 1e-6 of the reference value, the precision of seven significant digits; a
    // reference of zero must be matched exactly.
    ASSERT_LE(std::abs(got[i] - want[i]), 1e-6 * std::abs(want[i]))
        << what << " sample " << i + 1 << ": " << got[i] << " against "
        << want[i];
  }
}

struct RealFile {
  const char* file;  // in the test data
  Component component;
  const char* sensor;
  fs::path reference;  // the same component converted independently
  std::size_t samples;
};

TEST(KnetFileTest, RealFilesConvertToTheReferenceValuesAndBackToTheCounts) {
  // Three K-NET components with sensor "" and one KiK-net file with sensor "2", which the header
  // test below shows is written as the surface sensor.
  const RealFile files[] = {
      {"AOM0061801241951.NS", Component::kNS, "", example_dir() / "qm_velardNS",
       11400},
      {"AOM0061801241951.EW", Component::kEW, "", example_dir() / "qm_velardEW",
       11400},
      {"AOM0061801241951.UD", Component::kUD, "", example_dir() / "qm_velardUD",
       11400},
      {"ISKH012401011610.NS2", Component::kNS, "2",
       data_dir() / "iskh01_ns_reference", 30000},
  };
  for (const RealFile& f : files) {
    KnetFile file;
    std::string err;
    ASSERT_TRUE(parse_knet_file(f.file, read_file(data_dir() / f.file), {},
                                &file, &err))
        << err;
    ASSERT_EQ(file.counts.size(), f.samples) << f.file;
    EXPECT_EQ(direction_component(file.header.direction), f.component)
        << f.file;

    // Each written value must match the independent reference to seven digits, equal count_to_gal
    // exactly, and convert back to its original count.
    const std::string text =
        format_record_file(file, f.component, f.file, f.sensor);
    const std::vector<double> values = record_values(text);
    expect_matches_reference(values, record_values(read_file(f.reference)),
                             f.file);
    for (std::size_t i = 0; i < values.size(); ++i) {
      // Exact equality requires the record file to print each value with enough digits to read
      // back as the same double.
      ASSERT_EQ(values[i], count_to_gal(file.counts[i], file.header))
          << f.file << " sample " << i + 1 << " does not read back exactly";
      // Inverts the scale: for 7845(gal)/8223790, multiplies by 8223790 and divides by 7845;
      // llround turns the near-integral result back into a count, and an error of half a count or
      // more fails.
      const double count = values[i] * file.header.scale_denominator /
                           file.header.scale_numerator;
      ASSERT_EQ(std::llround(count), file.counts[i])
          << f.file << " sample " << i + 1;
    }
  }
}

TEST(KnetFileTest, RecordFileHeaderLinesStartWithAWordAndNameTheRecord) {
  KnetFile file;
  std::string err;
  ASSERT_TRUE(parse_knet_file("ISKH012401011610.NS2",
                              read_file(data_dir() / "ISKH012401011610.NS2"),
                              {}, &file, &err));
  const std::string text =
      format_record_file(file, Component::kNS, "ISKH012401011610.NS2", "2");
  // The first header line runs up to the first newline; the second runs from just after it to the
  // next newline.
  const std::string first = text.substr(0, text.find('\n'));
  const std::string second = text.substr(
      first.size() + 1, text.find('\n', first.size() + 1) - first.size() - 1);
  // Sensor "2" is named as the KiK-net surface sensor, and the given file name is repeated as the
  // source.
  EXPECT_EQ(first,
            "Station ISKH01 NS component acceleration (gal) from "
            "ISKH012401011610.NS2 (KiK-net surface sensor)");
  // Times stay in JST as the file states them, and 30000 is the number of counts read.
  EXPECT_EQ(
      second,
      "Origin 2024/01/01 16:10:00 JST M7.6, record start 2024/01/01 16:08:27 "
      "JST, 100Hz, 30000 samples, scale 7845(gal)/8223790");
  // Five samples on each line after the header.
  const std::size_t third = first.size() + second.size() + 2;
  const std::string line = text.substr(third, text.find('\n', third) - third);
  // Two placeholder header lines go in front, so record_values, which skips two lines, reads only
  // this data line.
  EXPECT_EQ(record_values("h\nh\n" + line).size(), 5u) << line;
}

}  // namespace
}  // namespace smproc::tools
