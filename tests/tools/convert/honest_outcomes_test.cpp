// smconvert says what it did and did not do: a run that writes no record
// fails and says why, its own outputs among the inputs are passed over, a
// folder of another record's outputs is not written into without --force,
// a wrong --format names the format the content looks like.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/format_samples.h"

namespace smproc::tools {
namespace {

namespace fs = std::filesystem;
using smproc::testing::ChildResult;
using smproc::testing::ChildSetup;
using smproc::testing::files_in;
using smproc::testing::formats_dir;
using smproc::testing::read_file;
using smproc::testing::run_child;
using smproc::testing::ScratchDir;
using smproc::testing::write_file;

// Runs the smconvert binary as a child process with `args` as its arguments and `cwd` as its
// working folder, so relative paths such as out/record.json resolve inside the scratch folder.
ChildResult smconvert(const std::vector<std::string>& args,
                      const fs::path& cwd) {
  ChildSetup options;
  options.cwd = cwd;
  options.argv = args;
  return run_child(SMCONVERT_BINARY, options);
}

// Path of one component file of the AOM006 record: the component is appended after the final dot,
// so knet("NS") names AOM0061801241951.NS.
std::string knet(const char* component) {
  return (fs::path(SMPROC_SOURCE_DIR) / "tests/tools/data/AOM0061801241951.")
             .string() +
         component;
}

TEST(HonestOutcomesTest, ARunThatWritesNoRecordFailsAndSaysWhy) {
  // Each case gives the inputs that follow "-o d" and a piece of stderr the failing run must
  // print; the first two cases run the same StationXML file and check two parts of one message.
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
    // Each case gets a fresh scratch folder holding out/record.json and out/qm_velardNS, which the
    // third case names as inputs, and an empty notes folder, which the fourth case names.
    ScratchDir scratch;
    fs::create_directories(scratch.path() / "out");
    write_file(scratch.path() / "out/record.json", "{}");
    write_file(scratch.path() / "out/qm_velardNS", "x\n");
    fs::create_directories(scratch.path() / "notes");
    std::vector<std::string> args = {"-o", "d"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ChildResult r = smconvert(args, scratch.path());
    EXPECT_EQ(r.how_ended(), "exit 1") << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // A failed run leaves no output folder behind: d is not created, not even empty.
    EXPECT_FALSE(fs::exists(scratch.path() / "d")) << c.message;
  }
}

TEST(HonestOutcomesTest, ItsOwnOutputsAmongTheInputsArePassedOver) {
  ScratchDir scratch;
  // ASSERT stops the test if this first conversion fails, because the second run depends on out
  // holding a record.
  ASSERT_EQ(smconvert({"-o", "out", knet("NS"), knet("EW"), knet("UD")},
                      scratch.path())
                .how_ended(),
            "exit 0");
  // As `smconvert *` run again where the first run wrote.
  const ChildResult r = smconvert(
      {"-o", "again", knet("NS"), knet("EW"), knet("UD"), "out/qm_velardNS",
       "out/record.json", "out/full_rate.f64", "out"},
      scratch.path());
  ASSERT_EQ(r.how_ended(), "exit 0") << r.err;
  EXPECT_NE(r.err.find("passing over out/record.json"), std::string::npos)
      << r.err;
  // The trailing comma checks that the folder out itself, and not only a file inside it, is
  // reported as passed over.
  EXPECT_NE(r.err.find("passing over out,"), std::string::npos) << r.err;
  // The record from the second run matches the first byte for byte, so the passed-over outputs did
  // not reach the conversion.
  EXPECT_EQ(read_file(scratch.path() / "again/qm_velardNS"),
            read_file(scratch.path() / "out/qm_velardNS"));
}

TEST(HonestOutcomesTest, AnotherRecordsOutputsNeedForce) {
  ScratchDir scratch;
  const std::vector<std::string> aom = {"-o", "out", knet("NS"), knet("EW"),
                                        knet("UD")};
  ASSERT_EQ(smconvert(aom, scratch.path()).how_ended(), "exit 0");
  // amp3.csv and metrics.csv are added to out after the first conversion; they are the two files
  // the refusal below lists by name.
  write_file(scratch.path() / "out/amp3.csv", "old\n");
  write_file(scratch.path() / "out/metrics.csv", "old\n");
  // The same record again: its outputs are its own.
  EXPECT_EQ(smconvert(aom, scratch.path()).how_ended(), "exit 0");

  std::vector<std::string> other = {"-o", "out"};
  for (const std::string& f : files_in("esm")) other.push_back(f);
  const std::string before = read_file(scratch.path() / "out/qm_velardNS");
  ChildResult r = smconvert(other, scratch.path());
  EXPECT_EQ(r.how_ended(), "exit 1");
  EXPECT_NE(r.err.find("out holds outputs of another record (amp3.csv, "
                       "metrics.csv)"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("--force"), std::string::npos) << r.err;
  // The refused run wrote nothing: the first record's NS file is unchanged.
  EXPECT_EQ(read_file(scratch.path() / "out/qm_velardNS"), before);

  // With --force the same run succeeds and overwrites qm_velardNS, while amp3.csv stays: forcing
  // writes over the folder rather than emptying it.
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
  // A format that does not match the content fails, and stderr gives the --format value for the
  // format the files look like.
  const ChildResult r = smconvert(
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

namespace smproc::tools {
namespace {

nlohmann::json record_json(const fs::path& dir) {
  // Parses the record.json written into `dir`; nlohmann::json::parse throws on text that is not
  // valid JSON, which fails the calling test.
  return nlohmann::json::parse(read_file(dir / "record.json"));
}

TEST(RecordJsonTest, SaysWhatTheKnetFilesStateInUtc) {
  ScratchDir scratch;
  ASSERT_EQ(
      smconvert({"-o", "k", knet("NS"), knet("EW"), knet("UD")}, scratch.path())
          .how_ended(),
      "exit 0");
  const nlohmann::json j = record_json(scratch.path() / "k");
  EXPECT_EQ(j["schema"], "smproc-record/1");
  EXPECT_EQ(j["station"]["code"], "AOM006");
  // Doubles are compared exactly, so the written latitude must read back as exactly 41.1976.
  EXPECT_EQ(j["station"]["latitude"], 41.1976);
  // The file's 2018/01/24 19:51:00 JST, nine hours ahead of UTC.
  EXPECT_EQ(j["event"]["origin_time_utc"], "2018-01-24T10:51:00Z");
  // The record start is 40 s after the origin time, so it goes through the same nine-hour shift to
  // UTC.
  EXPECT_EQ(j["record_start_utc"], "2018-01-24T10:51:40Z");
  EXPECT_EQ(j["event"]["magnitude"], 6.2);
  // 1.5028 degrees of longitude at 41.1 N and 0.1976 of latitude, on the
  // sphere's 111.195 km per degree: 127.8 km.
  const double dx = 1.5028 * 111.195 * std::cos(41.0988 * 3.14159265 / 180);
  // 41.0988 is the mean of 41.1976 and a latitude 0.1976 lower; this gives about 125.9 km
  // east-west and 22.0 km north-south, and the 0.2 km tolerance allows smconvert a slightly
  // different distance formula.
  const double dy = 0.1976 * 111.195;
  EXPECT_NEAR(j["epicentral_distance_km"].get<double>(), std::hypot(dx, dy),
              0.2);
  // Index 2 holds the vertical: component uses the short name UD, while source_channel keeps the
  // direction as the file spells it, U-D.
  ASSERT_EQ(j["components"].size(), 3u);
  EXPECT_EQ(j["components"][2]["component"], "UD");
  EXPECT_EQ(j["components"][2]["source_channel"], "U-D");
  EXPECT_EQ(j["source"]["files"][0], "AOM0061801241951.NS");
  // The full-rate copy: 3 x 11400 doubles; at 100 Hz the record files'
  // own samples.
  EXPECT_EQ(fs::file_size(scratch.path() / "k/full_rate.f64"),
            3u * 11400u * 8u);
}

TEST(RecordJsonTest, KiknetSetsGoToFoldersNamedBySensorInAnyOrder) {
  // A KiK-net set of six files: two sensors with three components each, their suffixes ending in 2
  // and 1.
  const fs::path set = fs::path(SMPROC_SOURCE_DIR) /
                       "tests/tools/data/variants/kiknet/NGNH351106302345";
  std::vector<std::string> files;
  for (const char* ext : {"NS2", "EW2", "UD2", "NS1", "EW1", "UD1"}) {
    files.push_back((set / (std::string("NGNH351106302345.") + ext)).string());
  }
  // The six files are given in one order and then reversed, each time in a fresh scratch folder;
  // both orders must write the same two folders.
  for (bool reversed : {false, true}) {
    ScratchDir scratch;
    std::vector<std::string> args = {"-o", "out"};
    if (reversed) {
      args.insert(args.end(), files.rbegin(), files.rend());
    } else {
      args.insert(args.end(), files.begin(), files.end());
    }
    const ChildResult r = smconvert(args, scratch.path());
    ASSERT_EQ(r.how_ended(), "exit 0") << r.err;
    for (const char* where : {"surface", "borehole"}) {
      // Each sensor's record goes into its own folder, named by station code and sensor position,
      // such as NGNH35.surface.
      const fs::path dir =
          scratch.path() / "out" / (std::string("NGNH35.") + where);
      ASSERT_TRUE(fs::exists(dir / "record.json")) << where;
      EXPECT_EQ(record_json(dir)["station"]["location"], where);
    }
  }
}

}  // namespace
}  // namespace smproc::tools
