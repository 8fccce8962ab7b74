// smconvert on the Taiwan, Mexico, Chile, Iran, USC and SAC files as a user
// runs it: every record of each folder converted (format told from the
// content or named in any case), run through smproc to the end, measured
// and reported by smbatch; files
// cut short or padded refused naming the file, the line, what the header
// declared and what was found.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/process.h"

namespace smproc::testing {
namespace {

namespace fs = std::filesystem;

fs::path variants_dir() {
  return fs::path(SMPROC_SOURCE_DIR) / "tests/tools/data/variants";
}

ProcessResult smconvert(const std::vector<std::string>& args,
                        const fs::path& cwd) {
  ProcessOptions options;
  options.cwd = cwd;
  options.args = args;
  return run_process(SMCONVERT_BINARY, options);
}

std::set<std::string> folders_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.is_directory()) names.insert(e.path().filename().string());
  }
  return names;
}

void expect_smproc_runs_to_the_end(const fs::path& dir) {
  ProcessOptions run;
  run.cwd = dir;
  run.stdin_text = "0\n0\n0\n0\n0\nacc.csv\n\n";
  const ProcessResult p = run_process(smproc_binary(), run);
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
       {"HUARA", "ARICA", "ANGOL", "ANGOL_2", "SANTIAGO_PE__ALOLEN",
        "SANTIAGO_PE__ALOLEN_2"}},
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
    const ProcessResult r = smconvert(args, scratch.path());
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
  ProcessOptions batch;
  batch.cwd = scratch.path();
  batch.args = {"--answers",
                std::string(SMPROC_SOURCE_DIR) +
                    "/examples/knet-aom006/answers/velocity.txt",
                "-o",
                "runs",
                "--metrics",
                "--report",
                "report.html"};
  batch.args.insert(batch.args.end(), records.begin(), records.end());
  const ProcessResult b = run_process(SMBATCH_BINARY, batch);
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
    const ProcessResult r = smconvert(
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

std::string cut(const std::string& s, double fraction) {
  return s.substr(
      0, static_cast<std::size_t>(static_cast<double>(s.size()) * fraction));
}

// Inserts `line` before the line that starts with `before` (its first
// occurrence after `from`).
std::string inserted(std::string s, const std::string& before,
                     const std::string& line, std::size_t from = 0) {
  const std::size_t at = s.find("\n" + before, from);
  EXPECT_NE(at, std::string::npos) << before;
  if (at != std::string::npos) s.insert(at + 1, line);
  return s;
}

TEST(RegionalFormatsConvertTest, CutOrPaddedFilesAreRefused) {
  const auto slurp = [](const char* f) {
    return read_file(variants_dir() / f);
  };
  const std::string cwb = slurp("cwb/1-EAS.dat");
  const std::string unam = slurp("unam/CANA1709.191");
  const std::string renadic = slurp("renadic/huara0911131.v1");
  const std::string bhrc = slurp("bhrc/5522-1.V1");
  const std::string usc1 = slurp("usc/whittier87_vol1/274o42pv.s0a");
  const std::string usc2 = slurp("usc/017m30bt.s0a");
  const std::string sac = slurp("sac/UW.ALCT/ALCTENE.UW..sac");
  const struct {
    const char* what;
    std::string name;
    std::string text;
    std::string pattern;  // after "smconvert: NAME"
  } cases[] = {
      {"CWB cut at a third", "a.dat", cut(cwb, 0.33),
       ":[0-9]+: expected 6000 rows of data \\(RecordLength times "
       "SampleRate\\), "
       "found 19[0-9]{2} and the end of the file"},
      {"CWB cut mid-line", "b.dat", cwb.substr(0, cwb.size() - 15),
       ":6022: expected value 24000 of 24000 in columns 31-40, found"},
      {"CWB padded", "c.dat",
       cwb + "   120.000     0.000     0.000     0.000\r\n",
       ":6023: expected the end of the file after 6000 rows"},
      {"CWB header cut", "d.dat", cut(cwb, 0.001),
       ":[0-9]+: expected the header line \"#RecordLength"},
      {"UNAM cut at a half", "a.191", cut(unam, 0.5),
       ":[0-9]+: expected 43200 rows of samples \\(NUM. TOTAL DE MUESTRAS\\), "
       "found 2[0-9]{4} and the end of the file"},
      {"UNAM padded", "b.191", unam + "    0.0558   -0.0067    0.0203\r\n",
       ":[0-9]+: expected the end of the file after 43200 rows"},
      {"UNAM cut in the header", "c.191", cut(unam, 0.002),
       ":[0-9]+: expected the item \""},
      {"RENADIC cut in the first channel", "a.v1", cut(renadic, 0.2),
       ":[0-9]+: expected time or value [0-9]+ of 11342"},
      {"RENADIC cut in the last channel", "b.v1", cut(renadic, 0.95),
       ":[0-9]+: expected time or value [0-9]+ of 11342"},
      {"RENADIC padded", "c.v1", inserted(renadic, "/&", " 28.355  0.000\r\n"),
       ":[0-9]+: expected the \"/&\" end of the channel after 5671 time-value "
       "pairs \\(NO. OF POINTS\\)"},
      {"BHRC cut in the second block", "a.V1", cut(bhrc, 0.5),
       ":[0-9]+: expected sample [0-9]+ of 9984"},
      {"BHRC cut before its last end", "b.V1", bhrc.substr(0, bhrc.size() - 4),
       ":[0-9]+: expected the \"/&\" end of the block after 9984 samples "
       "\\(NO. OF POINTS\\), found the end of the file"},
      {"BHRC padded", "c.V1", inserted(bhrc, "/&", "  .854257E-03\r\n"),
       ":[0-9]+: expected the \"/&\" end of the block after 9984 samples"},
      {"USC Volume I cut", "a.s0a", cut(usc1, 0.6),
       ":[0-9]+: expected time or value [0-9]+ of 4550"},
      {"USC Volume I padded", "b.s0a",
       usc1 + "  11.440  -.007 11.445  -.007\r\n",
       ":[0-9]+: expected the end of the data after 2275 time-value pairs "
       "\\(NO. OF POINTS\\), found more"},
      {"USC Volume II cut in the velocity", "c.s0a", cut(usc2, 0.6),
       ":[0-9]+: expected value [0-9]+ of 1887, found the end of the file"},
      {"USC Volume II cut in the displacement", "d.s0a", cut(usc2, 0.99),
       ":[0-9]+: expected value [0-9]+ of 1887"},
      {"SAC cut in the samples", "a.sac", cut(sac, 0.5),
       ": expected 10400 samples \\(NPTS\\) after the 632-byte header, 42232 "
       "bytes in all, found 21116 bytes \\(5121 samples\\)"},
      {"SAC padded", "b.sac", sac + std::string(4, '\0'),
       ": expected 10400 samples \\(NPTS\\) after the 632-byte header, 42232 "
       "bytes in all, found 42236 bytes \\(10401 samples\\)"},
      {"SAC cut mid-sample", "c.sac", sac.substr(0, sac.size() - 2),
       ": expected 10400 samples .*\\(10399 samples and a part of one\\)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir scratch;
    write_file(scratch.path() / c.name, c.text);
    const std::string& format = c.name.ends_with(".sac") ? "sac" : "";
    std::vector<std::string> args = {
        "-o", "out", "--unit", "m/s^2", "--missing-vertical", "zero", c.name};
    if (!format.empty()) args.insert(args.begin(), {"--format", format});
    const ProcessResult r = smconvert(args, scratch.path());
    EXPECT_EQ(r.how_ended(), "exit 1");
    EXPECT_TRUE(std::regex_search(
        r.err, std::regex("smconvert: (refused: )?" + c.name + c.pattern)))
        << r.err;
    EXPECT_FALSE(fs::exists(scratch.path() / "out" / "qm_velardNS"));
  }
}

}  // namespace
}  // namespace smproc::testing
