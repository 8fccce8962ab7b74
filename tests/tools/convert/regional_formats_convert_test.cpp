// smconvert on the Taiwan, Mexico, Chile, Iran, USC and SAC files as a user
// runs it: every record of each folder converted (format told from the
// content or named in any case), run through smproc to the end, measured
// and reported by smbatch; a file cut short converted to nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace smproc::testing {
namespace {

namespace fs = std::filesystem;

fs::path variants_dir() {
  return fs::path(SMPROC_SOURCE_DIR) / "tests/tools/data/variants";
}

ChildResult smconvert(const std::vector<std::string>& args,
                      const fs::path& cwd) {
  ChildSetup options;
  options.cwd = cwd;
  options.argv = args;
  return run_child(SMCONVERT_BINARY, options);
}

std::set<std::string> folders_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.is_directory()) names.insert(e.path().filename().string());
  }
  return names;
}

void expect_smproc_runs_to_the_end(const fs::path& dir) {
  ChildSetup run;
  run.cwd = dir;
  run.stdin_text = "0\n0\n0\n0\n0\nacc.csv\n\n";
  const ChildResult p = run_child(smproc_binary(), run);
  EXPECT_EQ(p.how_ended(), "exit 0") << dir << p.err;
  EXPECT_TRUE(fs::exists(dir / "amp3.csv")) << dir;
  EXPECT_TRUE(fs::exists(dir / "acc.csv")) << dir;
}

TEST(RegionalFormatsConvertTest, EveryRecordConvertsAndRunsThroughSmproc) {
  const struct {
    std::vector<std::string> args;  // files under the variants folder first
    std::set<std::string> folders;  // one per record; none when the one
                                    // record is written into the folder
  } cases[] = {
      {{"cwb/1-EAS.dat", "cwb/2-ECU.dat", "cwb/2-EGF.dat"},
       {"EAS", "ECU", "EGF"}},
      {{"cwb/1-EAS.dat", "cwb/2-ECU.dat", "--format", "CWB"}, {"EAS", "ECU"}},
      {{"unam/ACAC1709.191", "unam/CANA1709.191", "unam/PZPU1709.191"},
       {"ACAC", "CANA", "PZPU"}},
      {{"renadic/huara0911131.v1", "renadic/arica0911131.v1",
        "renadic/angol1002271/angol1002271parte1.v1",
        "renadic/angol1002271/angol1002271parte2.v1",
        "renadic/stgopenalolen1002271/stgopenalolen1002271parte1.v1",
        "renadic/stgopenalolen1002271/stgopenalolen1002271parte2.v1"},
       {"HUARA", "ARICA", "ANGOL", "ANGOL_2", "SANTIAGO_PE_ALOLEN",
        "SANTIAGO_PE_ALOLEN_2"}},
      {{"bhrc/5520-1.V1", "bhrc/5522-1.V1", "bhrc/5528-1.V1"},
       {"5520_01", "5522_01", "5528_01"}},
      {{"usc/017m30lw.e0/017m30lw.e0a", "usc/017m30lw.e0/017m30lw.e0b",
        "usc/017m30lw.e0/017m30lw.e0c", "usc/whittier87_vol1/274o42pv.s0a",
        "usc/whittier87_vol1/274o42pv.s0b", "usc/whittier87_vol1/274o42pv.s0c"},
       {"USC.0017", "USC.0042"}},
      {{"sac/UW.ALCT/ALCTENE.UW..sac", "sac/UW.ALCT/ALCTENN.UW..sac", "--unit",
        "m/s^2", "--missing-vertical", "zero"},
       {}},
  };
  ScratchDir scratch;
  std::vector<std::string> records;  // every record folder, for the batch
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.args[0]);
    const std::string out = "set" + std::to_string(i);
    std::vector<std::string> args = {"-o", out};
    for (const std::string& a : c.args) {
      const bool file = fs::is_regular_file(variants_dir() / a);
      args.push_back(file ? (variants_dir() / a).string() : a);
    }
    const ChildResult r = smconvert(args, scratch.path());
    ASSERT_EQ(r.how_ended(), "exit 0") << r.err;
    if (c.folders.empty()) {
      expect_smproc_runs_to_the_end(scratch.path() / out);
      records.push_back(out);
      continue;
    }
    EXPECT_EQ(folders_in(scratch.path() / out), c.folders);
    const bool again = c.args.back() == "CWB";  // the same stations again
    // smproc itself on one record of the set, smbatch (the same run in
    // its workers) on all of them below.
    expect_smproc_runs_to_the_end(scratch.path() / out / *c.folders.begin());
    for (const std::string& f : c.folders) {
      if (!again) records.push_back(out + "/" + f);
    }
  }
  // All of them run to the end, measured and on one report page.
  ChildSetup batch;
  batch.cwd = scratch.path();
  batch.argv = {"--answers",
                std::string(SMPROC_SOURCE_DIR) +
                    "/examples/knet-aom006/answers/velocity.txt",
                "-o",
                "runs",
                "--metrics",
                "--report",
                "report.html"};
  batch.argv.insert(batch.argv.end(), records.begin(), records.end());
  const ChildResult b = run_child(SMBATCH_BINARY, batch);
  EXPECT_EQ(b.how_ended(), "exit 0") << b.out << b.err;
  const std::string report = read_file(scratch.path() / "report.html");
  for (const char* station :
       {"EAS", "PZPU", "ARICA", "5520/01", "USC.0042", "UW.ALCT"}) {
    EXPECT_NE(report.find(station), std::string::npos) << station;
  }
}

// A file of a single horizontal (the one-component USC and SAC files whose
// siblings are not at hand) is read but cannot make a record of three.
TEST(RegionalFormatsConvertTest, ALoneHorizontalIsRefusedSayingSo) {
  for (const char* file : {"usc/017m30bt.s0a", "sac/BRIHN1.GS..sac"}) {
    ScratchDir scratch;
    const ChildResult r = smconvert(
        {"-o", "out", "--unit", "m/s^2", (variants_dir() / file).string()},
        scratch.path());
    EXPECT_EQ(r.how_ended(), "exit 1") << file;
    EXPECT_NE(r.err.find("expected two horizontal channels and one vertical, "
                         "found 1 horizontal"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(scratch.path() / "out" / "qm_velardNS"));
  }
}

// A file cut short converts to nothing: smconvert names the file and line,
// exits 1 and leaves the output folder empty (every cut and padding of
// every format is in regional_formats_test.cpp).
TEST(RegionalFormatsConvertTest, ACutFileWritesNothing) {
  const std::string cwb = read_file(variants_dir() / "cwb/1-EAS.dat");
  ScratchDir scratch;
  write_file(scratch.path() / "cut.dat", cwb.substr(0, cwb.size() / 3));
  const ChildResult r = smconvert({"-o", "out", "cut.dat"}, scratch.path());
  EXPECT_EQ(r.how_ended(), "exit 1");
  EXPECT_TRUE(std::regex_search(
      r.err, std::regex("smconvert: cut.dat:[0-9]+: expected 6000 rows of "
                        "data \\(RecordLength times SampleRate\\), found "
                        "[0-9]+ and the end of the file")))
      << r.err;
  EXPECT_FALSE(fs::exists(scratch.path() / "out" / "qm_velardNS"));
}

}  // namespace
}  // namespace smproc::testing
