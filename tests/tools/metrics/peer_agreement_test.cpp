// PEER NGA-West2 RSN 8883 (200 Hz AT2 files) through smconvert and
// smmetrics --record, as a user runs them, against PEER's published 5 %
// PSA: h1 (360°), h2 (090°) and RotD50 within 0.5 % at 0.1-10 s and within
// 2.5 % below 0.1 s. Measured from the 100 Hz record files alone the same
// record is off by several per cent below 0.5 s.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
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

const fs::path kData =
    fs::path(SMPROC_SOURCE_DIR) / "tests/tools/data/measures";
const char* const kH1 = "RSN8883_14383980_13849360.AT2";  // 360°: NS
const char* const kH2 = "RSN8883_14383980_13849090.AT2";  // 090°: EW

// PEER's values: period -> {h1, h2, RotD50} at 5 %, in g.
std::map<double, std::array<double, 3>> published() {
  std::map<double, std::array<double, 3>> out;
  std::istringstream in(read_file(kData / "rsn8883_psa_g.csv"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line[0] == 'p') continue;
    std::vector<double> v;
    std::istringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, ',')) v.push_back(std::stod(cell));
    out[v[0]] = {v[3], v[4], v[2]};
  }
  return out;
}

// spectra.csv at 5 %: component -> period -> PSA (g); the rows of a
// missing component (the vertical written as zeros) have no PSA.
std::map<std::string, std::map<double, double>> spectra(const fs::path& file) {
  std::map<std::string, std::map<double, double>> out;
  std::istringstream in(read_file(file));
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::vector<std::string> c;
    std::istringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, ',')) c.push_back(cell);
    if (c.size() < 4 || c[3].empty() || std::stod(c[1]) != 0.05) continue;
    out[c[2]][std::stod(c[0])] = std::stod(c[3]);
  }
  return out;
}

struct Worst {
  double short_periods = 0;  // below 0.1 s
  double main_band = 0;      // 0.1-10 s
};

Worst worst_deviation(const fs::path& spectra_file) {
  const auto ours = spectra(spectra_file);
  Worst w;
  for (const auto& [period, peer] : published()) {
    if (period > 10) continue;
    const double values[] = {ours.at("NS").at(period), ours.at("EW").at(period),
                             ours.at("RotD50").at(period)};
    for (std::size_t k = 0; k < 3; ++k) {
      const double d = std::fabs(values[k] / peer[k] - 1);
      double& worst = period < 0.1 ? w.short_periods : w.main_band;
      worst = std::max(worst, d);
    }
  }
  return w;
}

TEST(PeerAgreementTest, Rsn8883ThroughSmconvertAndSmmetrics) {
  ScratchDir dir;
  ChildSetup run;
  run.cwd = dir.path();
  run.argv = {"-o",
              "rec",
              "--missing-vertical",
              "zero",
              (kData / kH1).string(),
              (kData / kH2).string()};
  const ChildResult c = run_child(SMCONVERT_BINARY, run);
  ASSERT_EQ(c.exit_status, 0) << c.out << c.err;

  run.argv = {"--record", "rec", "-o", "from_full_rate"};
  ChildResult m = run_child(SMMETRICS_BINARY, run);
  ASSERT_EQ(m.exit_status, 0) << m.out << m.err;
  EXPECT_NE(m.out.find("from full_rate.f64, 16396 samples at 0.005 s"),
            std::string::npos)
      << m.out;
  EXPECT_NE(read_file(dir.path() / "from_full_rate/metrics.csv")
                .find(",full_rate.f64,raw\n"),
            std::string::npos);
  const Worst full = worst_deviation(dir.path() / "from_full_rate/spectra.csv");
  // The vertical of zeros is missing: no spectrum of it.
  EXPECT_FALSE(
      spectra(dir.path() / "from_full_rate/spectra.csv").contains("UD"));
  EXPECT_LT(full.main_band, 0.005);
  EXPECT_LT(full.short_periods, 0.025);

  // A hand-made folder: the record files alone, measured and said so. The
  // 100 Hz copy loses the short periods.
  fs::create_directory(dir.path() / "hand");
  for (const char* name : {"qm_velardNS", "qm_velardEW", "qm_velardUD"}) {
    fs::copy_file(dir.path() / "rec" / name, dir.path() / "hand" / name);
  }
  run.argv = {"--record", "hand", "-o", "from_files"};
  m = run_child(SMMETRICS_BINARY, run);
  ASSERT_EQ(m.exit_status, 0) << m.out << m.err;
  EXPECT_NE(m.out.find("from record files (no full-rate copy)"),
            std::string::npos)
      << m.out;
  EXPECT_GT(worst_deviation(dir.path() / "from_files/spectra.csv").main_band,
            0.01);
}

}  // namespace
}  // namespace smproc::metrics
