// smconvert says what it did and did not do: a run that writes no record
// fails and says why, its own outputs among the inputs are passed over, a
// folder of another record's outputs is not written into without --force,
// a wrong --format names the format the content looks like.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/format_samples.h"
#include "support/process.h"

namespace smproc::tools {
namespace {

namespace fs = std::filesystem;
using smproc::testing::files_in;
using smproc::testing::formats_dir;
using smproc::testing::ProcessOptions;
using smproc::testing::ProcessResult;
using smproc::testing::read_file;
using smproc::testing::run_process;
using smproc::testing::ScratchDir;
using smproc::testing::write_file;

ProcessResult smconvert(const std::vector<std::string>& args,
                        const fs::path& cwd) {
  ProcessOptions options;
  options.cwd = cwd;
  options.args = args;
  return run_process(SMCONVERT_BINARY, options);
}

std::string knet(const char* component) {
  return (fs::path(SMPROC_SOURCE_DIR) / "tests/tools/data/AOM0061801241951.")
             .string() +
         component;
}

TEST(HonestOutcomesTest, ARunThatWritesNoRecordFailsAndSaysWhy) {
  const struct {
    std::vector<std::string> args;
    const char* message;  // a part of stderr
  } cases[] = {
      {{(formats_dir() / "mseed/CI.CLC.xml").string()}, "no record written: "},
      {{(formats_dir() / "mseed/CI.CLC.xml").string()},
       "StationXML describes miniSEED channels and holds no samples"},
      {{"out/record.json", "out/qm_velardNS"},
       "every file given is an output of smconvert"},
      {{"notes"}, "notes: is a folder"},
  };
  for (const auto& c : cases) {
    ScratchDir scratch;
    fs::create_directories(scratch.path() / "out");
    write_file(scratch.path() / "out/record.json", "{}");
    write_file(scratch.path() / "out/qm_velardNS", "x\n");
    fs::create_directories(scratch.path() / "notes");
    std::vector<std::string> args = {"-o", "d"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProcessResult r = smconvert(args, scratch.path());
    EXPECT_EQ(r.how_ended(), "exit 1") << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(scratch.path() / "d")) << c.message;
  }
}

TEST(HonestOutcomesTest, ItsOwnOutputsAmongTheInputsArePassedOver) {
  ScratchDir scratch;
  ASSERT_EQ(smconvert({"-o", "out", knet("NS"), knet("EW"), knet("UD")},
                      scratch.path())
                .how_ended(),
            "exit 0");
  // As `smconvert *` run again where the first run wrote.
  const ProcessResult r = smconvert(
      {"-o", "again", knet("NS"), knet("EW"), knet("UD"), "out/qm_velardNS",
       "out/record.json", "out/full_rate.f64", "out"},
      scratch.path());
  ASSERT_EQ(r.how_ended(), "exit 0") << r.err;
  EXPECT_NE(r.err.find("passing over out/record.json"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("passing over out,"), std::string::npos) << r.err;
  EXPECT_EQ(read_file(scratch.path() / "again/qm_velardNS"),
            read_file(scratch.path() / "out/qm_velardNS"));
}

TEST(HonestOutcomesTest, AnotherRecordsOutputsNeedForce) {
  ScratchDir scratch;
  const std::vector<std::string> aom = {"-o", "out", knet("NS"), knet("EW"),
                                        knet("UD")};
  ASSERT_EQ(smconvert(aom, scratch.path()).how_ended(), "exit 0");
  write_file(scratch.path() / "out/amp3.csv", "old\n");
  write_file(scratch.path() / "out/metrics.csv", "old\n");
  // The same record again: its outputs are its own.
  EXPECT_EQ(smconvert(aom, scratch.path()).how_ended(), "exit 0");

  std::vector<std::string> other = {"-o", "out"};
  for (const std::string& f : files_in("esm")) other.push_back(f);
  const std::string before = read_file(scratch.path() / "out/qm_velardNS");
  ProcessResult r = smconvert(other, scratch.path());
  EXPECT_EQ(r.how_ended(), "exit 1");
  EXPECT_NE(r.err.find("out holds outputs of another record (amp3.csv, "
                       "metrics.csv)"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("--force"), std::string::npos) << r.err;
  EXPECT_EQ(read_file(scratch.path() / "out/qm_velardNS"), before);

  other.push_back("--force");
  r = smconvert(other, scratch.path());
  EXPECT_EQ(r.how_ended(), "exit 0") << r.err;
  EXPECT_NE(read_file(scratch.path() / "out/qm_velardNS"), before);
  EXPECT_TRUE(fs::exists(scratch.path() / "out/amp3.csv"));
}

TEST(HonestOutcomesTest, FormatNamesInAnyCaseAndAWrongOneIsNamed) {
  ScratchDir scratch;
  EXPECT_EQ(smconvert({"-o", "a", "--format", "KNet", knet("NS"), knet("EW"),
                       knet("UD")},
                      scratch.path())
                .how_ended(),
            "exit 0");
  const ProcessResult r = smconvert(
      {"-o", "b", "--format", "COSMOS", knet("NS"), knet("EW"), knet("UD")},
      scratch.path());
  EXPECT_EQ(r.how_ended(), "exit 1");
  EXPECT_NE(r.err.find("(the content looks like K-NET/KiK-net ASCII: "
                       "--format knet)"),
            std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace smproc::tools
