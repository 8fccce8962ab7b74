// smconvert as a user runs it: finding the component files, writing the
// three record files smproc reads, and refusing records that do not fit,
// without leaving anything behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace smproc::testing {
namespace {

namespace fs = std::filesystem;

// Test data sits in the source tree and is found through SMPROC_SOURCE_DIR, which is set when the
// tests are built.
fs::path data_dir() { return fs::path(SMPROC_SOURCE_DIR) / "tests/tools/data"; }

// K-NET base names such as REC below resolve under cwd, the scratch folder.
ChildResult smconvert(const std::vector<std::string>& args,
                      const fs::path& cwd) {
  ChildSetup options;
  options.cwd = cwd;
  options.argv = args;
  return run_child(SMCONVERT_BINARY, options);
}

// A missing folder counts as empty, so the refusal checks hold whether or not the -o folder was
// created.
std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  if (!fs::exists(dir)) return names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// A small component file in the K-NET layout; `changes` replaces header
// values by label.
struct SmallFile {
  // The defaults give a valid N-S component: ten counts over two lines at 100Hz, recorded from
  // 2020/05/06 07:08:09. Each case changes one of these fields.
  std::string direction = "N-S";
  std::string record_time = "2020/05/06 07:08:09";
  std::string rate = "100Hz";
  std::string counts = "  1  2  3  4  5  6  7  8\n  9 10\n";
};

// The Duration Time(s) of the counts at the rate: the header's declared
// length matches the counts.
std::string duration_of(const SmallFile& f) {
  // Counts the whitespace-separated counts and divides by the number std::stod reads from the
  // start of rate, stopping at Hz. Ten counts at 100Hz give 0.1, and at 200Hz they give 0.05.
  std::istringstream words(f.counts);
  std::string w;
  int n = 0;
  while (words >> w) ++n;
  const double seconds = n / std::stod(f.rate);
  std::ostringstream out;
  out << seconds;
  return out.str();
}

std::string small_file_text(const SmallFile& f) {
  return "Origin Time       2020/05/06 07:07:00\n"
         "Lat.              36.0\n"
         "Long.             140.0\n"
         "Depth. (km)       10\n"
         "Mag.              4.5\n"
         "Station Code      TST001\n"
         "Station Lat.      36.1\n"
         "Station Long.     140.1\n"
         "Station Height(m) 5\n"
         "Record Time       " +
         f.record_time +
         "\n"
         "Sampling Freq(Hz) " +
         f.rate +
         "\n"
         "Duration Time(s)  " +
         duration_of(f) +
         "\n"
         "Dir.              " +
         f.direction +
         "\n"
         "Scale Factor      3920(gal)/6170800\n"
         "Max. Acc. (gal)   0.1\n"
         "Last Correction   2020/05/06 07:08:09\n"
         "Memo.\n" +
         f.counts;
}

// Writes BASE.NS, BASE.EW, BASE.UD (with `sensor` after the component).
void write_small_set(const fs::path& base, const std::string& sensor,
                     const SmallFile& ns, const SmallFile& ew,
                     const SmallFile& ud) {
  // sensor is appended to each extension: an empty one gives REC.NS, and 1 gives
  // TST0012005060707.NS1.
  write_file(base.string() + ".NS" + sensor, small_file_text(ns));
  write_file(base.string() + ".EW" + sensor, small_file_text(ew));
  write_file(base.string() + ".UD" + sensor, small_file_text(ud));
}

// A default component with only its Dir. value changed.
SmallFile with_direction(std::string d) {
  SmallFile f;
  f.direction = std::move(d);
  return f;
}

TEST(SmconvertTest, KnetBasePathGivesRecordFilesSmprocReads) {
  ScratchDir scratch;
  const ChildResult r =
      smconvert({(data_dir() / "AOM0061801241951").string(), "-o", "record"},
                scratch.path());
  ASSERT_EQ(r.how_ended(), "exit 0") << r.err;
  // A successful conversion writes nothing to stderr.
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(names_in(scratch.path() / "record"),
            (std::set<std::string>{"qm_velardNS", "qm_velardEW", "qm_velardUD",
                                   "record.json", "full_rate.f64"}));
  const std::string ud = read_file(scratch.path() / "record/qm_velardUD");
  EXPECT_EQ(ud.substr(0, ud.find('\n')),
            "Station AOM006 UD component acceleration (gal) from "
            "AOM0061801241951.UD (K-NET)");

  // smproc reads all 11400 samples of each file. The mean it shows for UD is
  // the record's, 13.265 gal.
  ChildSetup run;
  run.cwd = scratch.path() / "record";
  run.stdin_text = "0\n0\n0\n0\n0\nacc.csv\n\n";
  const ChildResult p = run_child(smproc_binary(), run);
  ASSERT_EQ(p.how_ended(), "exit 0") << p.err;
  // smproc prints the sample count, the interval and the mean. The interval 0.01 shows as
  // 0.00999999978, its single-precision value printed to nine significant digits.
  EXPECT_NE(p.out.find(" NT, DT, avg = 11400  0.00999999978  13.265"),
            std::string::npos)
      << p.out;
  EXPECT_TRUE(fs::exists(scratch.path() / "record/amp3.csv"));
}

// Two complete sets, sensors 1 and 2, share one base name. The base alone cannot choose between
// them, but one file of a set, or all three of its files, can.
TEST(SmconvertTest, FindsTheSetFromABaseOneFileOrThreeFiles) {
  ScratchDir scratch;
  const fs::path base = scratch.path() / "TST0012005060707";
  write_small_set(base, "1", with_direction("1"), with_direction("2"),
                  with_direction("3"));
  write_small_set(base, "2", with_direction("4"), with_direction("5"),
                  with_direction("6"));

  // Two complete sets: the base alone is ambiguous.
  ChildResult r = smconvert({base.string()}, scratch.path());
  // Ambiguity is refused before anything is written to the working folder.
  EXPECT_EQ(r.how_ended(), "exit 1");
  EXPECT_NE(r.err.find("more than one set of component files exists "
                       "(NS1/EW1/UD1, NS2/EW2/UD2)"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(scratch.path() / "qm_velardNS"));

  // One file names its set.
  r = smconvert({base.string() + ".UD2", "-o", "surface"}, scratch.path());
  ASSERT_EQ(r.how_ended(), "exit 0") << r.err;
  const std::string ns = read_file(scratch.path() / "surface/qm_velardNS");
  EXPECT_EQ(ns.substr(0, ns.find('\n')),
            "Station TST001 NS component acceleration (gal) from "
            "TST0012005060707.NS2 (KiK-net surface sensor)");

  // Three files in any order; each goes to its own component.
  r = smconvert({base.string() + ".UD1", base.string() + ".NS1",
                 base.string() + ".EW1", "-o", "borehole"},
                scratch.path());
  ASSERT_EQ(r.how_ended(), "exit 0") << r.err;
  for (const char* c : {"NS", "EW", "UD"}) {
    const std::string text =
        read_file(scratch.path() / "borehole" / (std::string("qm_velard") + c));
    EXPECT_NE(text.find(std::string(c) +
                        " component acceleration (gal) from TST0012005060707." +
                        c + "1"),
              std::string::npos)
        << text;
  }
}

TEST(SmconvertTest, RefusesRecordsThatDoNotFitAndLeavesTheOutputAsItWas) {
  struct Case {
    const char* what;
    SmallFile ns, ew, ud;
    const char* message;
  };
  // Each variant differs from the default in one thing: shorter has nine counts, later starts one
  // second later, and decimal writes its tenth count as 1e1.
  SmallFile shorter;
  shorter.counts = "  1  2  3  4  5  6  7  8\n  9\n";
  SmallFile later;
  later.record_time = "2020/05/06 07:08:10";
  SmallFile decimal;
  decimal.counts = "  1  2  3  4  5  6  7  8\n  9 1e1\n";
  const Case cases[] = {
      {"different lengths",
       {},
       {},
       shorter,
       "REC.UD: expected the number of counts of REC.NS, 10, found 9"},
      {"different start times",
       {},
       later,
       {},
       "REC.EW:10: expected the record start time of REC.NS, 2020/05/06 "
       "07:08:09, "
       "found 2020/05/06 07:08:10"},
      {"count with an exponent",
       {},
       decimal,
       {},
       "REC.EW:19: expected an integer count, found \"1e1\""},
      {"direction of another component",
       {},
       with_direction("U-D"),
       {},
       "REC.EW:13: expected the direction of the EW component, found U-D"},
  };
  for (const Case& c : cases) {
    ScratchDir scratch;
    // Components left at the default still have direction N-S, so EW and UD get their own
    // directions here. A case that set another direction, such as U-D for EW, keeps it.
    SmallFile ns = c.ns, ew = c.ew, ud = c.ud;
    if (ew.direction == "N-S") ew.direction = "E-W";
    if (ud.direction == "N-S") ud.direction = "U-D";
    write_small_set(scratch.path() / "REC", "", ns, ew, ud);
    // An earlier conversion in the output folder must stay as it was.
    fs::create_directory(scratch.path() / "out");
    write_file(scratch.path() / "out/qm_velardNS", "old\n");
    const ChildResult r = smconvert({"REC", "-o", "out"}, scratch.path());
    EXPECT_EQ(r.how_ended(), "exit 1") << c.what;
    // The whole of stderr must be this one line, so only one problem is reported. REC.EW:19 points
    // at the second counts line and REC.EW:10 at Record Time.
    EXPECT_EQ(r.err, "smconvert: " + std::string(c.message) + "\n") << c.what;
    EXPECT_EQ(names_in(scratch.path() / "out"),
              std::set<std::string>{"qm_velardNS"})
        << c.what;
    EXPECT_EQ(read_file(scratch.path() / "out/qm_velardNS"), "old\n") << c.what;
  }
}

TEST(SmconvertTest, ARecordAtAnotherRateIsResampledTo100Hz) {
  ScratchDir scratch;
  SmallFile fast;
  fast.rate = "200Hz";
  // ew and ud are copied from fast, so all three are at 200Hz and differ only in direction.
  SmallFile ew = fast, ud = fast;
  ew.direction = "E-W";
  ud.direction = "U-D";
  write_small_set(scratch.path() / "REC", "", fast, ew, ud);
  const ChildResult r = smconvert({"REC"}, scratch.path());
  ASSERT_EQ(r.how_ended(), "exit 0") << r.err;
  EXPECT_EQ(r.err, "");
  // Ten samples at 200 Hz span 0.045 s: five samples at 100 Hz.
  const std::string ns = read_file(scratch.path() / "qm_velardNS");
  // The header line states the new rate, the sample count and the rate it was resampled from.
  EXPECT_NE(ns.find(", 100Hz, 5 samples, scale 3920(gal)/6170800, resampled "
                    "from 200Hz to 100Hz (linear phase, no time shift)\n"),
            std::string::npos)
      << ns;
}

TEST(SmconvertTest, AFailedWriteLeavesTheOutputFolderAsItWas) {
  // A file size limit far below one record file makes the first write fail
  // (as a full disk would); the limit's signal is ignored so that the
  // write returns an error instead.
  ScratchDir scratch;
  fs::create_directory(scratch.path() / "out");
  write_file(scratch.path() / "out/qm_velardNS", "old\n");
  ChildSetup options;
  options.cwd = scratch.path();
  // The shell caps file size at 16 blocks with ulimit -f and ignores SIGXFSZ, so an oversized
  // write fails with an error instead of ending the process. It then execs smconvert ($0, with the
  // rest as $@), so the exit status is smconvert's own.
  options.argv = {"-c",
                  "ulimit -f 16 && trap '' XFSZ && exec \"$0\" \"$@\"",
                  SMCONVERT_BINARY,
                  (data_dir() / "AOM0061801241951").string(),
                  "-o",
                  "out"};
  ChildResult r = run_child("/bin/sh", options);
  EXPECT_EQ(r.how_ended(), "exit 1");
  EXPECT_NE(r.err.find("smconvert: cannot write "), std::string::npos) << r.err;
  // Only the old file remains, so nothing smconvert had begun writing is left in the folder.
  EXPECT_EQ(names_in(scratch.path() / "out"),
            std::set<std::string>{"qm_velardNS"});
  EXPECT_EQ(read_file(scratch.path() / "out/qm_velardNS"), "old\n");

  // A folder where the last file goes would stop the renames half-way.
  fs::create_directory(scratch.path() / "out/qm_velardUD");
  r = smconvert({(data_dir() / "AOM0061801241951").string(), "-o", "out"},
                scratch.path());
  EXPECT_EQ(r.how_ended(), "exit 1");
  EXPECT_EQ(
      r.err,
      "smconvert: cannot write out/qm_velardUD: a folder of that name is in "
      "the way\n");
  EXPECT_EQ(names_in(scratch.path() / "out"),
            (std::set<std::string>{"qm_velardNS", "qm_velardUD"}));
  EXPECT_EQ(read_file(scratch.path() / "out/qm_velardNS"), "old\n");
}

// Every case runs in the same scratch folder, which holds only notes.txt, so none of the named
// .NS, .EW or .UD files exist. Refusals exit 1, while bad option values exit 2.
TEST(SmconvertTest, RefusesWhatIsNotARecord) {
  ScratchDir scratch;
  write_file(scratch.path() / "notes.txt", "x\n");
  const struct {
    std::vector<std::string> args;
    const char* how_ended;
    const char* message;
  } cases[] = {
      {{"NOPE"},
       "exit 1",
       "smconvert: NOPE: found no complete set of component files NOPE.NS, "
       ".EW, .UD "
       "(or .NS1/.EW1/.UD1, .NS2/.EW2/.UD2)\n"},
      {{"notes.txt", "a.NS", "a.EW"},
       "exit 1",
       "smconvert: refused: notes.txt:1: expected a record in one of the "
       "formats smconvert reads (knet, at2, cosmos, dmg, afad, geonet, smc, "
       "esm, mseed, stationxml, cwb, unam, renadic, bhrc, usc, sac), found "
       "none of them (--format names one)\n"
       "smconvert: refused: a.NS: cannot read: No such file or directory\n"
       "smconvert: refused: a.EW: cannot read: No such file or directory\n"},
      {{"a.NS", "b.NS", "c.UD"},
       "exit 1",
       "smconvert: b.NS: a second NS file\n"},
      {{"a.NS1", "a.EW2", "a.UD2"},
       "exit 1",
       "smconvert: a.EW2: not of the same sensor as a.NS1 (NS2/EW2/UD2 and "
       "NS1/EW1/UD1)\n"},
      // What fills a missing component is said in one word.
      {{"--missing", "none", "a.NS"},
       "exit 2",
       "smconvert: --missing: expected zero, found none\n"},
      {{"--missing-vertical", "nah", "a.NS"},
       "exit 2",
       "smconvert: --missing-vertical: expected zero, found nah\n"},
  };
  for (const auto& c : cases) {
    const ChildResult r = smconvert(c.args, scratch.path());
    EXPECT_EQ(r.how_ended(), c.how_ended) << c.args[0];
    // stderr is compared in full, so each case must print exactly the lines listed. With
    // notes.txt, a.NS and a.EW, each file is refused on its own line.
    EXPECT_EQ(r.err, c.message) << c.args[0];
  }
  // With no arguments at all, smconvert prints its usage and exits 2.
  const ChildResult usage = smconvert({}, scratch.path());
  EXPECT_EQ(usage.how_ended(), "exit 2");
  EXPECT_NE(usage.err.find("Usage: smconvert"), std::string::npos);
}

}  // namespace
}  // namespace smproc::testing
