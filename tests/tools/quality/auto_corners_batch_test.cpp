// smbatch --auto-corners over real and synthetic record folders: each
// record's own answer script and quality.json beside its outputs, smproc
// given that script repeating the run byte for byte, and the clipped and
// early records flagged (in the summary and in quality.json) yet run.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <string>
#include <vector>

#include "layout/record_files.h"
#include "quality/quality_file.h"
#include "run/processing_run.h"
#include "run/run_summary.h"
#include "support/child_process.h"
#include "synthetic_record.h"

namespace smproc::quality {
namespace {

namespace fs = std::filesystem;
using smproc::testing::ChildResult;
using smproc::testing::ChildSetup;
using smproc::testing::read_file;
using smproc::testing::run_child;
using smproc::testing::ScratchDir;
using smproc::testing::write_file;

// The batch answer script shared by every run: band-pass on with corners 0.1 0.2 20 25, which
// --auto-corners replaces record by record, and vel.csv as the output name. The first test reads
// both vel.csv and operation 1 back from each record's written script.
constexpr const char* kVelocityScript =
    "0\n1\n0.1 0.2 20 25\n1\n0\n0\nvel.csv\n\n";

// The record files of `record` in `dir`: two header lines, five values to
// a line.
void write_record(const fs::path& dir, const metrics::ThreeComponents& r) {
  fs::create_directories(dir);
  for (std::size_t c = 0; c < 3; ++c) {
    std::string text = "Synthetic " + std::string(metrics::kComponentNames[c]) +
                       " component acceleration (gal)\n100Hz\n";
    for (std::size_t i = 0; i < r.values[c].size(); ++i) {
      char buf[32];
      // std::to_chars with no precision writes the shortest text that reads back to the same
      // double, so the record files hold exactly the synthetic values; 32 bytes is enough for any
      // double.
      const auto end = std::to_chars(buf, buf + sizeof buf, r.values[c][i]).ptr;
      text.append(buf, end);
      // Five values to a line: after index 4, 9, 14, … a newline, otherwise a space.
      text += (i % 5 == 4) ? '\n' : ' ';
    }
    // Ends the last line even when it holds fewer than five values.
    text += '\n';
    write_file(dir / kRecordFileNames[c], text);
  }
}

// Runs with `cwd` as the working directory, so relative arguments such as "in/aom006" and
// "answers.txt" resolve inside the scratch directory.
ChildResult smbatch(const fs::path& cwd, std::vector<std::string> args) {
  ChildSetup options;
  options.cwd = cwd;
  options.argv = std::move(args);
  return run_child(SMBATCH_BINARY, options);
}

// Each test gets a fresh scratch directory with three record folders under in/: a copy of the
// shipped example, a synthetic record with a clipped component, and a synthetic record whose
// shaking starts almost at once.
class AutoCornersBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path example =
        fs::path(SMPROC_SOURCE_DIR) / "examples/knet-aom006";
    fs::create_directories(dir() / "in/aom006");
    for (std::string_view name : kRecordFileNames) {
      fs::copy_file(example / name, dir() / "in/aom006" / name);
    }
    testing::SyntheticSpec spec;
    metrics::ThreeComponents clipped = testing::synthetic_record(spec);
    // Flattens component 1 wherever it exceeds 70 in magnitude, making the flat runs at the
    // extreme that the clipping check looks for.
    for (double& v : clipped.values[1]) v = std::clamp(v, -70.0, 70.0);
    write_record(dir() / "in/clipped", clipped);
    testing::SyntheticSpec early_spec;
    // Shaking 0.5 s into the record leaves no noise before the event, so FlagsSayWhy expects
    // "no-pre-event-noise" for this folder.
    early_spec.onset = 0.5;
    write_record(dir() / "in/early", testing::synthetic_record(early_spec));
    write_file(dir() / "answers.txt", kVelocityScript);
  }

  const fs::path& dir() const { return scratch_.path(); }

  ScratchDir scratch_;
};

TEST_F(AutoCornersBatchTest, SmprocGivenTheWrittenScriptRepeatsTheRun) {
  // Both the in-process batch and the one-process-per-folder batch must write scripts that smproc
  // repeats exactly. Each way writes to its own output folder.
  const struct {
    const char* how;
    std::vector<std::string> extra;
  } ways[] = {{"in this process", {}},
              {"one process per folder", {"--process"}}};
  for (const auto& way : ways) {
    // The output folder's name contains spaces, so the path must reach smbatch as a single
    // argument.
    const fs::path out = dir() / ("out " + std::string(way.how));
    std::vector<std::string> args = {
        "--auto-corners", "--answers", "answers.txt", "-o",
        out.string(),     "in/aom006", "in/clipped",  "in/early"};
    args.insert(args.end(), way.extra.begin(), way.extra.end());
    const ChildResult r = smbatch(dir(), args);
    ASSERT_EQ(r.exit_status, 0) << way.how << r.out << r.err;
    // Of the three records, the clipped one and the early one are flagged, yet all three are run.
    EXPECT_NE(r.out.find("auto-corners: 3 records judged, 2 flagged"),
              std::string::npos)
        << r.out;

    // Every record's answers.auto.txt must parse, carry corners, and keep the batch script's
    // output name and operation.
    for (const char* name : {"aom006", "clipped", "early"}) {
      const fs::path run = out / name;
      const std::string script = read_file(run / "answers.auto.txt");
      const std::optional<RunAnswers> plan = read_answer_script(script);
      ASSERT_TRUE(plan && plan->corners) << name;
      EXPECT_EQ(plan->output_name, "vel.csv");
      EXPECT_EQ(plan->operation, 1);

      // smproc alone, in a fresh copy of the record files.
      const fs::path again = dir() / "again" / name;
      fs::create_directories(again);
      for (std::string_view f : kRecordFileNames) {
        // The second way reuses the same "again" folders, so the copies must overwrite those left
        // by the first.
        fs::copy_file(dir() / "in" / name / f, again / f,
                      fs::copy_options::overwrite_existing);
      }
      ChildSetup options;
      options.cwd = again;
      options.stdin_text = script;
      // smproc's amp3.csv and vel.csv are then compared byte for byte with the batch run's files.
      const ChildResult alone = run_child(SMPROC_BINARY, options);
      ASSERT_EQ(alone.exit_status, 0) << name << alone.err;
      for (const char* file : {"amp3.csv", "vel.csv"}) {
        EXPECT_EQ(read_file(again / file), read_file(run / file))
            << way.how << ": " << name << "/" << file;
      }

      // quality.json must record the same corners the script gives, so the two files never
      // disagree.
      QualitySummary summary;
      std::string err;
      ASSERT_TRUE(
          parse_quality_file(read_file(run / "quality.json"), &summary, &err))
          << err;
      EXPECT_EQ(summary.corners,
                (Corners{plan->corners->fl1, plan->corners->fl2,
                         plan->corners->fh1, plan->corners->fh2}))
          << name;
    }
  }
}

TEST_F(AutoCornersBatchTest, FlagsSayWhy) {
  const ChildResult r =
      smbatch(dir(), {"--auto-corners", "--answers", "answers.txt", "-o", "out",
                      "in/aom006", "in/clipped", "in/early"});
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  const struct {
    const char* folder;
    const char* qa_part;  // "" for a record that passes
  } cases[] = {
      {"aom006", ""}, {"clipped", "clipped"}, {"early", "no-pre-event-noise"}};
  for (const auto& c : cases) {
    QualitySummary s;
    std::string err;
    ASSERT_TRUE(parse_quality_file(
        read_file(dir() / "out" / c.folder / "quality.json"), &s, &err))
        << err;
    // A passing record has an empty qa string, a band, and spectra.
    if (std::string_view(c.qa_part).empty()) {
      EXPECT_EQ(s.qa, "") << c.folder;
      EXPECT_TRUE(s.band) << c.folder;
      EXPECT_FALSE(s.spectra.frequencies.empty()) << c.folder;
      continue;
    }
    EXPECT_NE(s.qa.find(c.qa_part), std::string::npos) << c.folder << s.qa;
    // The summary line names the folder as it was given on the command line, followed by the same
    // qa string as in quality.json.
    EXPECT_NE(r.out.find(std::string("in/") + c.folder + ": " + s.qa),
              std::string::npos)
        << r.out;
    // Every flagged record carries at least one flag with a reason.
    ASSERT_FALSE(s.flags.empty());
    EXPECT_FALSE(s.flags.front().why.empty());
  }
}

// This script stops after two corner values, so it cannot be followed. smbatch exits with 2 and
// names --auto-corners before running anything.
TEST_F(AutoCornersBatchTest, ScriptThatCannotBeFollowedIsAUsageError) {
  write_file(dir() / "short.txt", "0\n1\n0.1 0.2\n");
  const ChildResult r =
      smbatch(dir(), {"--auto-corners", "--answers", "short.txt", "in/aom006"});
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_NE(r.err.find("--auto-corners"), std::string::npos) << r.err;
  // With no -o, the check is that no output appeared in the record folder.
  EXPECT_FALSE(fs::exists(dir() / "in/aom006/amp3.csv"));
}

// A non-numeric value in one record file makes that record fail in the corner step. The others
// still run, and the exit status becomes 1.
TEST_F(AutoCornersBatchTest, UnreadableRecordFailsBeforeItsRun) {
  write_file(dir() / "in/clipped/qm_velardEW", "header\n100Hz\n1 2 x 4 5\n");
  const ChildResult r =
      smbatch(dir(), {"--auto-corners", "--answers", "answers.txt", "-o", "out",
                      "in/aom006", "in/clipped"});
  EXPECT_EQ(r.exit_status, 1);
  // The reason starts with "automatic corners:" and the record has no outputs.
  EXPECT_NE(r.out.find("in/clipped: not run: automatic corners:"),
            std::string::npos)
      << r.out;
  EXPECT_FALSE(fs::exists(dir() / "out/clipped/amp3.csv"));
  EXPECT_TRUE(fs::exists(dir() / "out/aom006/amp3.csv"));
}

}  // namespace
}  // namespace smproc::quality
