// The measures after a batch: smbatch --metrics / --flatfile on the bundled
// K-NET record.
#include "metrics/batch_metrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"

namespace smproc::metrics {
namespace {

namespace fs = std::filesystem;
using smproc::testing::ProcessOptions;
using smproc::testing::ProcessResult;
using smproc::testing::read_file;
using smproc::testing::run_process;
using smproc::testing::ScratchDir;
using smproc::testing::write_file;

const fs::path kExample = fs::path(SMPROC_SOURCE_DIR) / "examples/knet-aom006";

std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::string cell;
    bool quoted = false;
    for (char ch : line) {
      if (ch == '"') {
        quoted = !quoted;
      } else if (ch == ',' && !quoted) {
        cells.push_back(cell);
        cell.clear();
      } else {
        cell += ch;
      }
    }
    cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

// Two copies of the K-NET record (one in a folder whose name has a comma)
// and a folder without records: the flatfile gets a row for each record
// folder that ran, with the header's station and event and, for the
// displacement answers, PGD but no PGV.
TEST(BatchMetricsTest, SmbatchWritesMetricsAndFlatfile) {
  ScratchDir dir;
  for (const char* name : {"a", "b,2"}) {
    fs::create_directory(dir.path() / name);
    for (const char* file : {"qm_velardNS", "qm_velardEW", "qm_velardUD"}) {
      fs::copy_file(kExample / file, dir.path() / name / file);
    }
  }
  fs::create_directory(dir.path() / "empty");
  ProcessOptions o;
  o.cwd = dir.path();
  o.args = {"--answers",  (kExample / "answers/displacement.txt").string(),
            "--flatfile", "flat.csv",
            "-j",         "2",
            "a",          "b,2",
            "empty"};
  const ProcessResult r = run_process(SMBATCH_BINARY, o);
  EXPECT_EQ(r.exit_status, 1) << r.out << r.err;  // "empty" failed
  EXPECT_NE(r.out.find("metrics: 2 folders measured, flatfile flat.csv"),
            std::string::npos)
      << r.out;
  for (const char* name : {"a", "b,2"}) {
    EXPECT_TRUE(fs::exists(dir.path() / name / "metrics.csv")) << name;
    EXPECT_TRUE(fs::exists(dir.path() / name / "spectra.csv")) << name;
  }

  const auto rows = csv_rows(read_file(dir.path() / "flat.csv"));
  ASSERT_EQ(rows.size(), 3u);
  ASSERT_EQ(rows[0].size(), 9u + 105u);
  EXPECT_EQ(rows[0][6], "PGA (g)");
  EXPECT_EQ(rows[0][9], "T0.010S");
  EXPECT_EQ(rows[0].back(), "T10.000S");
  EXPECT_EQ(rows[1][0], "a");
  EXPECT_EQ(rows[2][0], "b,2");
  for (std::size_t k = 1; k < 3; ++k) {
    ASSERT_EQ(rows[k].size(), rows[0].size());
    EXPECT_EQ(rows[k][1], "AOM006");
    EXPECT_EQ(rows[k][2], "2018/01/24");
    EXPECT_EQ(rows[k][3], "19:51:00");
    EXPECT_EQ(rows[k][4], "6.2");
    EXPECT_EQ(rows[k][5], "0.05");
    // RotD50 of the horizontals lies between the smaller and the larger
    // header peak (32.196 and 32.940 gal) times cos 45° and 1.
    const double pga = std::stod(rows[k][6]) * 980.665;
    EXPECT_GT(pga, 32.196 * std::cos(std::numbers::pi / 4));
    EXPECT_LT(pga, 32.940);
    EXPECT_EQ(rows[k][7], "");  // no velocity from these answers
    EXPECT_GT(std::stod(rows[k][8]), 0);
    for (std::size_t c = 9; c < rows[k].size(); ++c) {
      EXPECT_GT(std::stod(rows[k][c]), 0) << rows[0][c];
    }
  }
}

}  // namespace
}  // namespace smproc::metrics
