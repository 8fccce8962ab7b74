// The measures after a batch: smbatch --metrics / --flatfile on the bundled
// K-NET record.
#include "metrics/batch_metrics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace smproc::metrics {
namespace {

namespace fs = std::filesystem;
using smproc::testing::ChildResult;
using smproc::testing::ChildSetup;
using smproc::testing::read_file;
using smproc::testing::run_child;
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

// The cells of a flatfile row by column name.
std::map<std::string, std::string> named(const std::vector<std::string>& head,
                                         const std::vector<std::string>& row) {
  std::map<std::string, std::string> out;
  for (std::size_t k = 0; k < head.size() && k < row.size(); ++k) {
    out[head[k]] = row[k];
  }
  return out;
}

// Two copies of the K-NET record (one in a folder whose name has a comma)
// and a folder without records: the flatfile gets a row for each record
// folder that ran, with the header's station and event, the plan's corners
// and every measure from the one processed record.
TEST(BatchMetricsTest, SmbatchWritesMetricsAndFlatfile) {
  ScratchDir dir;
  for (const char* name : {"a", "b,2"}) {
    fs::create_directory(dir.path() / name);
    for (const char* file : {"qm_velardNS", "qm_velardEW", "qm_velardUD"}) {
      fs::copy_file(kExample / file, dir.path() / name / file);
    }
  }
  fs::create_directory(dir.path() / "empty");
  ChildSetup o;
  o.cwd = dir.path();
  o.argv = {"--answers",  (kExample / "answers/displacement.txt").string(),
            "--flatfile", "flat.csv",
            "-j",         "2",
            "a",          "b,2",
            "empty"};
  const ChildResult r = run_child(SMBATCH_BINARY, o);
  EXPECT_EQ(r.exit_status, 1) << r.out << r.err;  // "empty" failed
  EXPECT_NE(r.out.find("metrics: 2 folders measured (0 from full_rate.f64, 2 "
                       "from record files; processed), flatfile flat.csv"),
            std::string::npos)
      << r.out;
  for (const char* name : {"a", "b,2"}) {
    for (const char* file : {"metrics.csv", "spectra.csv", "husid.csv"}) {
      EXPECT_TRUE(fs::exists(dir.path() / name / file)) << name << file;
    }
  }

  const auto rows = csv_rows(read_file(dir.path() / "flat.csv"));
  ASSERT_EQ(rows.size(), 3u);
  const std::vector<std::string>& head = rows[0];
  EXPECT_EQ(head[0], "Record ID");
  EXPECT_EQ(head.back(), "PSA RotD100 T20.000S (g)");
  for (std::size_t k = 1; k < 3; ++k) {
    ASSERT_EQ(rows[k].size(), head.size());
    auto cell = named(head, rows[k]);
    EXPECT_EQ(cell["Record ID"], k == 1 ? "a" : "b,2");
    EXPECT_EQ(cell["Station Code"], "AOM006");
    EXPECT_EQ(cell["Magnitude"], "6.2");
    EXPECT_EQ(cell["samples_from"], "record files");
    EXPECT_EQ(cell["processing"], "processed");
    EXPECT_EQ(cell["Damping"], "0.05");
    EXPECT_EQ(cell["fL1 (Hz)"], "0.1");
    EXPECT_EQ(cell["fH2 (Hz)"], "25");
    EXPECT_EQ(cell["Lowest Usable Frequency (Hz)"], "0.2");
    // RotD50 lies between cos 45° times the smaller horizontal peak and the
    // larger one.
    for (const char* q : {"PGA", "PGV", "PGD"}) {
      const std::string p(q);
      const double ns = std::stod(cell[p + " NS" +
                                       (p == "PGA"   ? " (g)"
                                        : p == "PGV" ? " (cm/s)"
                                                     : " (cm)")]);
      const double ew = std::stod(cell[p + " EW" +
                                       (p == "PGA"   ? " (g)"
                                        : p == "PGV" ? " (cm/s)"
                                                     : " (cm)")]);
      const double rotd = std::stod(cell[p + " RotD50" +
                                         (p == "PGA"   ? " (g)"
                                          : p == "PGV" ? " (cm/s)"
                                                       : " (cm)")]);
      EXPECT_GT(rotd, std::min(ns, ew) * std::cos(std::numbers::pi / 4)) << q;
      EXPECT_LE(rotd, std::max(ns, ew)) << q;
    }
    for (std::size_t c = 0; c < head.size(); ++c) {
      if (head[c].rfind("PSA RotD50 ", 0) != 0) continue;
      const std::string rotd100 = "PSA RotD100 " + head[c].substr(11);
      EXPECT_GT(std::stod(rows[k][c]), 0) << head[c];
      EXPECT_GE(std::stod(cell[rotd100]), std::stod(rows[k][c])) << head[c];
    }
  }
}

// The velocity the measures integrate from the record is the velocity
// smproc writes for the same answers (without a window): the peaks agree
// within the waveform file's 4 decimals.
TEST(BatchMetricsTest, PeakVelocityMatchesTheProgramsVelocity) {
  ScratchDir dir;
  for (const char* file : {"qm_velardNS", "qm_velardEW", "qm_velardUD"}) {
    fs::copy_file(kExample / file, dir.path() / file);
  }
  ChildSetup o;
  o.cwd = dir.path();
  o.argv = {"--answers", (kExample / "answers/velocity.txt").string(),
            "--metrics", "."};
  const ChildResult r = run_child(SMBATCH_BINARY, o);
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  const auto metrics = csv_rows(read_file(dir.path() / "metrics.csv"));
  const auto vel = csv_rows(read_file(dir.path() / "vel.csv"));
  ASSERT_EQ(vel.size(), 1u + 11400u);
  for (std::size_t c = 0; c < 3; ++c) {
    double peak = 0;
    for (std::size_t i = 1; i < vel.size(); ++i) {
      peak = std::max(peak, std::fabs(std::stod(vel[i][c + 1])));
    }
    EXPECT_NEAR(std::fabs(std::stod(metrics[c + 1][3])), peak, 1e-4) << c;
  }
}

}  // namespace
}  // namespace smproc::metrics
