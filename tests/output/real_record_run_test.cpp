// A whole run of the program on the bundled real record, checked for the
// invariants of both output files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace smproc::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> records_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));  // a record without its line end
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The numbers of a row "a,b,c,d,".
std::vector<double> fields_of(const std::string& row) {
  std::vector<double> values;
  std::stringstream in(row);
  std::string field;
  while (std::getline(in, field, ',')) {
    if (!field.empty()) values.push_back(std::strtod(field.c_str(), nullptr));
  }
  return values;
}

TEST(RealRecordRunTest, BothFilesHaveTheirLayout) {
  ScratchDir dir;
  const fs::path example =
      fs::path(SMPROC_SOURCE_DIR) / "examples" / "knet-aom006";
  for (const char* name : {"qm_velardNS", "qm_velardEW", "qm_velardUD"}) {
    fs::copy_file(example / name, dir.path() / name);
  }
  ChildSetup options;
  options.cwd = dir.path();
  options.stdin_text = "0\n0\n0\n0\n0\nwave.csv\n\n";
  const ChildResult result = run_child(smproc_binary(), options);
  ASSERT_EQ(result.how_ended(), "exit 0") << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_NE(
      result.out.find(" NT, DT, avg = 11400  0.00999999978 -5.52873484\r\n"),
      std::string::npos);
  EXPECT_NE(result.out.find("  IF1,NF= 14 16384\r\n"), std::string::npos);

  // 11400 samples: nf = 16384, 8192 rows from 1/163.84 s to 50 Hz.
  const auto amp = records_of(read_file(dir.path() / "amp3.csv"));
  ASSERT_EQ(amp.size(), 1u + 8192u);
  EXPECT_EQ(amp.front(), " frequency(Hz),  0.,  0.,  0.");
  EXPECT_EQ(amp[1].substr(0, 9), "  0.0061,");
  EXPECT_EQ(amp.back().substr(0, 9), " 50.0000,");
  for (std::size_t i = 1; i < amp.size(); ++i) {
    ASSERT_EQ(amp[i].size(), 48u) << "row " << i;
    ASSERT_EQ(amp[i].back(), ',') << "row " << i;
    const std::vector<double> v = fields_of(amp[i]);
    ASSERT_EQ(v.size(), 4u) << "row " << i;
    EXPECT_NEAR(v[0], static_cast<double>(i) / 163.84, 0.00006) << "row " << i;
    for (int k = 1; k < 4; ++k) ASSERT_GE(v[k], 0.0) << "row " << i;
  }

  // One row a sample; the time column counts 0.01 s from 0.
  const auto wave = records_of(read_file(dir.path() / "wave.csv"));
  ASSERT_EQ(wave.size(), 1u + 11400u);
  EXPECT_EQ(wave.front(), " time(s),NS,EW,UD");
  EXPECT_EQ(wave[1], "   0.000,      0.0000,      0.0000,      0.0000,");
  for (std::size_t i = 1; i < wave.size(); ++i) {
    ASSERT_EQ(wave[i].size(), 48u) << "row " << i;
    const std::vector<double> v = fields_of(wave[i]);
    ASSERT_EQ(v.size(), 4u) << "row " << i;
    EXPECT_NEAR(v[0], static_cast<double>(i - 1) * 0.01, 0.0005) << "row " << i;
  }
  // The record's peak about its first sample survives the round trip: NS
  // runs from -37.72 to +24.44 gal with a first sample of -5.53.
  double low = 0.0, high = 0.0;
  for (std::size_t i = 1; i < wave.size(); ++i) {
    const double ns = fields_of(wave[i])[1];
    low = std::min(low, ns);
    high = std::max(high, ns);
  }
  EXPECT_NEAR(low, -37.72 + 5.53, 0.02);
  EXPECT_NEAR(high, 24.44 + 5.53, 0.02);
}

}  // namespace
}  // namespace smproc::testing
