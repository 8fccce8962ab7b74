// The smmetrics program: its options, its files and its messages, on the
// bundled K-NET record (also through smproc's own waveform and spectrum
// files).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "metrics/metrics_files.h"
#include "metrics/peaks.h"
#include "metrics/waveform_file.h"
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

ChildResult smmetrics(const fs::path& cwd, std::vector<std::string> args) {
  ChildSetup o;
  o.cwd = cwd;
  o.argv = std::move(args);
  return run_child(SMMETRICS_BINARY, o);
}

// Lines of a CSV file split into cells.
std::vector<std::vector<std::string>> csv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::istringstream s(line);
    std::string cell;
    while (std::getline(s, cell, ',')) cells.push_back(cell);
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    rows.push_back(cells);
  }
  return rows;
}

TEST(SmmetricsTest, HelpListsTheOptions) {
  ScratchDir dir;
  const ChildResult r = smmetrics(dir.path(), {"--help"});
  EXPECT_EQ(r.exit_status, 0);
  for (const char* option :
       {"--acc", "--vel", "--dis", "--unit", "--record", "--amp", "--periods",
        "--damping", "--fmin", "--fmax", "--per-decade", "--bandwidth"}) {
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  }
}

TEST(SmmetricsTest, UsageErrors) {
  ScratchDir dir;
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{}, "nothing to measure"},
      {{"--record", kExample.string(), "--unit", "furlong"},
       "unknown unit \"furlong\"; known: gal, m/s2, g, cm/s, m/s, cm, m"},
      {{"--record", kExample.string(), "--unit", "g", "--unit", "gal"},
       "two units for acceleration"},
      {{"--record", kExample.string(), "--damping", "5"}, "--damping"},
      {{"--record", kExample.string(), "--periods", "0.1,-1"}, "--periods"},
      {{"--record", ".", "--acc", "a.csv"}, "excludes"},
      // A file whose name says it holds another quantity than the option.
      {{"--acc", "vel.csv"},
       "smmetrics: --acc vel.csv: the file's name says it holds velocity, "
       "not acceleration; give it with --vel\n"},
      {{"--vel", "out/acc_1.csv"},
       "smmetrics: --vel out/acc_1.csv: the file's name says it holds "
       "acceleration, not velocity; give it with --acc\n"},
      {{"--dis", "Velocity.csv"},
       "smmetrics: --dis Velocity.csv: the file's name says it holds "
       "velocity, not displacement; give it with --vel\n"},
  };
  for (const auto& c : cases) {
    const ChildResult r = smmetrics(dir.path(), c.args);
    EXPECT_EQ(r.exit_status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir.path() / "metrics.csv"));
  }
}

// An answer script `operation` (0 none, 1 integrate once, 2 twice) that
// writes the waveform file `name`.
std::string answers_writing(int operation, const std::string& name) {
  return "0\n1\n0.1 0.2 20 25\n" + std::to_string(operation) + "\n0\n0\n" +
         name + "\n";
}

// The run's own answers beside a waveform file (answers.auto.txt, as
// smbatch leaves them) tell its quantity before its name does, from the
// record files' quantity that record.json gives; smmetrics and smplot
// refuse the file as another quantity, naming what said so.
TEST(SmmetricsTest, TheRunsAnswersTellWhatAWaveformFileHolds) {
  ScratchDir dir;
  const fs::path root = dir.path();
  for (const char* run : {"run1", "run2", "run3", "run4"}) {
    fs::create_directories(root / run);
  }
  write_file(root / "run1" / "answers.auto.txt", answers_writing(1, "out.csv"));
  write_file(root / "run2" / "answers.auto.txt", answers_writing(0, "vel.csv"));
  write_file(root / "run3" / "answers.auto.txt", answers_writing(1, "out.csv"));
  write_file(root / "run3" / "record.json",
             R"({"schema":"smproc-record/1",)"
             R"("record_files":{"quantity":"velocity","unit":"cm/s"}})");
  // The script names another file: only the name is left to tell.
  write_file(root / "run4" / "answers.auto.txt", answers_writing(1, "a.csv"));
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--acc", "run1/out.csv"},
       "smmetrics: --acc run1/out.csv: the run's answers "
       "(run1/answers.auto.txt) say it holds velocity, not acceleration; "
       "give it with --vel\n"},
      // The answers made acceleration of it, whatever the name says.
      {{"--vel", "run2/vel.csv"},
       "smmetrics: --vel run2/vel.csv: the run's answers "
       "(run2/answers.auto.txt) say it holds acceleration, not velocity; "
       "give it with --acc\n"},
      // A velocity record integrated once.
      {{"--vel", "run3/out.csv"},
       "smmetrics: --vel run3/out.csv: the run's answers "
       "(run3/answers.auto.txt) say it holds displacement, not velocity; "
       "give it with --dis\n"},
      {{"--acc", "run4/vel.csv"},
       "smmetrics: --acc run4/vel.csv: the file's name says it holds "
       "velocity, not acceleration; give it with --vel\n"},
  };
  for (const auto& c : cases) {
    const ChildResult r = smmetrics(root, c.args);
    EXPECT_EQ(r.exit_status, 2) << c.message;
    EXPECT_EQ(r.err, c.message);
  }
  ChildSetup plot;
  plot.cwd = root;
  plot.argv = {"husid", "run1/out.csv", "-o", "h.svg"};
  const ChildResult r = run_child(SMPLOT_BINARY, plot);
  EXPECT_EQ(r.how_ended(), "exit 1");
  EXPECT_NE(r.err.find("smplot: run1/out.csv: the run's answers "
                       "(run1/answers.auto.txt) say it holds velocity, not "
                       "acceleration: the Husid curves need an acceleration "
                       "waveform file"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(root / "h.svg"));
}

TEST(SmmetricsTest, BadInputNamesFileAndLine) {
  ScratchDir dir;
  write_file(dir.path() / "amp3.csv",
             " frequency(Hz),  0.,  0.,  0.\r\n  0.0061,  1.0E+00,  1.0E+00,  "
             "1.0E+00,\r\n");
  write_file(dir.path() / "gap.csv",
             " time(s),NS,EW,UD\r\n   0.000, 1, 2, 3,\r\n   0.010, 1, 2, "
             "3,\r\n   0.030, 1, 2, 3,\r\n");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--acc", "amp3.csv"},
       "smmetrics: amp3.csv:1: this is a spectrum file (amp3.csv), not a "
       "waveform file\n"},
      {{"--vel", "gap.csv"},
       "smmetrics: gap.csv:4: time column is not equally spaced: a step of "
       "0.020 from the row before, where the steps are 0.010 (the sampling "
       "interval must be uniform)\n"},
      {{"--acc", "missing.csv"},
       "smmetrics: missing.csv: cannot read: No such file or directory\n"},
      {{"--record", "."}, "qm_velardNS"},
  };
  for (const auto& c : cases) {
    const ChildResult r = smmetrics(dir.path(), c.args);
    EXPECT_EQ(r.exit_status, 1) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(dir.path() / "metrics.csv"));
}

// From the record folder (no full-rate copy, said so): the header peaks (in
// g in metrics.csv), the standard periods, GM and both RotD rows in
// spectra.csv, and the Husid curves.
TEST(SmmetricsTest, RecordFolderToMetricsAndSpectra) {
  ScratchDir dir;
  const ChildResult r = smmetrics(
      dir.path(),
      {"--record", kExample.string(), "-o", "out", "--damping", "0.02,0.05"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_NE(r.out.find("RotD50"), std::string::npos);
  EXPECT_NE(r.out.find("from record files (no full-rate copy)"),
            std::string::npos)
      << r.out;
  const auto metrics = csv(read_file(dir.path() / "out/metrics.csv"));
  ASSERT_EQ(metrics.size(), 7u);
  EXPECT_EQ(metrics[0][1], "PGA(g)");
  EXPECT_EQ(metrics[0][2], "PGA time(s from record start)");
  EXPECT_EQ(metrics[1].at(12), "record files");
  EXPECT_EQ(metrics[1].at(13), "raw");
  const double header_peaks[] = {32.196, 32.940, 14.425};
  for (std::size_t c = 0; c < 3; ++c) {
    EXPECT_NEAR(std::fabs(std::stod(metrics[c + 1][1])) * 980.665,
                header_peaks[c], 0.0005);
    EXPECT_EQ(metrics[c + 1][3], "");  // no velocity given
  }
  EXPECT_EQ(metrics[4][0], "GM");
  EXPECT_NEAR(std::stod(metrics[4][1]) * 980.665, std::sqrt(32.196 * 32.940),
              0.001);

  std::vector<SpectrumRow> spectra;
  std::string err;
  ASSERT_TRUE(parse_spectra_csv(
      "spectra.csv", read_file(dir.path() / "out/spectra.csv"), &spectra, &err))
      << err;
  ASSERT_EQ(spectra.size(), 2u * 6u * 111u);
  EXPECT_EQ(spectra[0].component, "NS");
  EXPECT_EQ(spectra[0].ordinate.damping, 0.02);
  EXPECT_EQ(spectra[0].ordinate.period, 0.01);
  EXPECT_EQ(spectra.back().component, "RotD100");
  EXPECT_EQ(spectra.back().ordinate.damping, 0.05);
  EXPECT_EQ(spectra.back().ordinate.period, 20.0);
  // GM is the geometric mean of the NS and EW ordinates of each period.
  for (std::size_t k = 0; k < 111; ++k) {
    const SpectrumRow& gm = spectra[3 * 111 + k];
    ASSERT_EQ(gm.component, "GM");
    EXPECT_NEAR(
        gm.ordinate.psa,
        std::sqrt(spectra[k].ordinate.psa * spectra[111 + k].ordinate.psa),
        1e-6 * gm.ordinate.psa);
  }

  const auto husid = csv(read_file(dir.path() / "out/husid.csv"));
  ASSERT_EQ(husid.size(), 1u + 11400u);
  EXPECT_EQ(husid[0], (std::vector<std::string>{"time(s from record start)",
                                                "NS", "EW", "UD"}));
  EXPECT_EQ(husid[1], (std::vector<std::string>{"0", "0", "0", "0"}));
  EXPECT_EQ(husid.back()[1], "1");
}

// smproc's own files of the record: the acceleration waveform (the record
// less its first sample) read back with the whole-record mean removed gives
// the header peaks within the file's 4 decimals; velocity and amp3.csv go
// through smmetrics.
TEST(SmmetricsTest, WorksOnSmprocOutputOfTheKnetRecord) {
  ScratchDir dir;
  for (const char* name : {"qm_velardNS", "qm_velardEW", "qm_velardUD"}) {
    fs::copy_file(kExample / name, dir.path() / name);
  }
  ChildSetup o;
  o.cwd = dir.path();
  o.stdin_text = "0\n0\n0\n0\n0\nacc.csv\n\n";
  ASSERT_EQ(run_child(SMPROC_BINARY, o).exit_status, 0);
  ThreeComponents acc;
  std::string err;
  ASSERT_TRUE(read_waveform_file(dir.path() / "acc.csv", &acc, &err)) << err;
  EXPECT_EQ(acc.dt, 0.01);
  const double header_peaks[] = {32.196, 32.940, 14.425};
  for (std::size_t c = 0; c < 3; ++c) {
    std::vector<double>& v = acc.values[c];
    ASSERT_EQ(v.size(), 11400u);
    double mean = 0;
    for (double x : v) mean += x;
    mean /= static_cast<double>(v.size());
    for (double& x : v) x -= mean;
    EXPECT_NEAR(std::fabs(find_peak(v, acc.dt).value), header_peaks[c], 0.001);
  }

  o.stdin_text = "0\n1\n0.1 0.2 20 25\n1\n0\n0\nvel.csv\n\n";
  ASSERT_EQ(run_child(SMPROC_BINARY, o).exit_status, 0);
  const ChildResult r = smmetrics(
      dir.path(), {"--acc", "acc.csv", "--vel", "vel.csv", "--amp", "amp3.csv",
                   "--fmin", "0.1", "--fmax", "10", "--per-decade", "10"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const auto metrics = csv(read_file(dir.path() / "metrics.csv"));
  EXPECT_NE(metrics[1][3], "");  // PGV of NS
  const auto smoothed = csv(read_file(dir.path() / "fas_smoothed.csv"));
  ASSERT_EQ(smoothed.size(), 22u);  // heading, 0.1 ... 10 Hz
  EXPECT_EQ(smoothed[0],
            (std::vector<std::string>{"frequency(Hz)", "NS", "EW", "UD"}));
  EXPECT_EQ(smoothed[1][0], "0.1");
  EXPECT_GT(std::stod(smoothed[6][1]), 0);
}

}  // namespace
}  // namespace smproc::metrics
