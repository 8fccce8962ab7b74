// smbatch: judging runs, the progress line, and whole batches over small
// folders with the real smproc (and, for the interrupt, a stand-in).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "batch/progress_line.h"
#include "batch/run_outcome.h"
#include "support/child_process.h"
#include "support/format_samples.h"

namespace smproc::tools {
namespace {

namespace fs = std::filesystem;
using smproc::testing::ChildResult;
using smproc::testing::ChildSetup;
using smproc::testing::read_file;
using smproc::testing::run_child;
using smproc::testing::ScratchDir;
using smproc::testing::write_file;

// ---- Judging one run ------------------------------------------------------

TEST(RunOutcomeTest, JudgesHowSmprocEnded) {
  // The four report lines end in CR LF; the cases below expect judge_run to split them into four
  // report entries, and the check after the loop shows each entry comes back with its CR LF line
  // end removed.
  const std::string report =
      "invalid number: incomprehensible list input\r\n"
      "apparent state: unit 11 named qm_velardEW\r\n"
      "last format: list io\r\n"
      "lately reading sequential formatted external IO\r\n";
  // Each FinishedRun is brace-initialised in field order. The cases use the fields in this order:
  // whether the program exited (rather than being ended by a signal), its exit status, the signal
  // number, standard output, standard error, whether amp3.csv was written, and an empty summary
  // for a run in a separate process.
  const struct {
    const char* what;
    FinishedRun run;
    RunStatus status;
    std::string reason;
    std::size_t report_lines;
  } cases[] = {
      {"normal end",
       {true, 0, 0, "...", "", true, {}},
       RunStatus::kSucceeded,
       "",
       0},
      {"too many samples",
       {true,
        3,
        0,
        "\r\n NT, DT, avg = 37670  0.00999999978 -1.4E-008\r\n"
        "\r\n NT, DT, avg = 32770  0.00999999978  5.3E-009\r\n"
        "\r\n  Change +/-? (YES=1)?? :\r\n  NT>2**15 !!!!!\r\n",
        "",
        false,
        {}},
       RunStatus::kFailed,
       "smproc counted 32770 samples, more than the 32768 it can transform: it "
       "stopped "
       "at \"NT>2**15 !!!!!\" and wrote no amp3.csv",
       0},
      {"too many samples, a program that ends it with status 0",
       {true, 0, 0, "  NT>2**15 !!!!!\r\n", "", true, {}},
       RunStatus::kFailed,
       "the record has more than 32768 samples: it stopped at \"NT>2**15 "
       "!!!!!\" and "
       "wrote no amp3.csv",
       0},
      {"no spectrum written",
       {true, 0, 0, "", "", false, {}},
       RunStatus::kFailed,
       "smproc ended normally but wrote no amp3.csv",
       0},
      {"failure report and abort",
       {false, 0, SIGABRT, "", report, false, {}},
       RunStatus::kFailed,
       "smproc failed and aborted; its report:",
       4},
      {"abort without a report",
       {false, 0, SIGABRT, "", "", false, {}},
       RunStatus::kFailed,
       "smproc failed and aborted (it wrote no report)",
       0},
      {"interrupt",
       {true, 1, 0, "", "Interrupt\r\n", false, {}},
       RunStatus::kInterrupted,
       "smproc was interrupted",
       1},
      {"termination",
       {true, 1, 0, "", "Killed\r\n", false, {}},
       RunStatus::kInterrupted,
       "smproc was stopped by a termination request",
       1},
      {"hangup",
       {true, 1, 0, "", "Hangup\r\n", false, {}},
       RunStatus::kInterrupted,
       "smproc was stopped by a hangup",
       1},
      {"quit",
       {true, 1, 0, "", "Quit\r\n", false, {}},
       RunStatus::kInterrupted,
       "smproc was stopped by the quit key",
       1},
      {"ended by the hangup signal itself",
       {false, 0, SIGHUP, "", "", false, {}},
       RunStatus::kInterrupted,
       "smproc was ended by signal 1 (Hangup)",
       0},
      {"could not start",
       {true, 127, 0, "", "smbatch: cannot run /x: No such file\n", false, {}},
       RunStatus::kFailed,
       "smproc exited with status 127; its report:",
       1},
      {"killed",
       {false, 0, SIGKILL, "", "", false, {}},
       RunStatus::kFailed,
       "smproc was ended by signal 9 (Killed) (it wrote no report)",
       0},
  };
  // Each expectation is tagged with c.what, so a failure names the case it came from rather than
  // only the loop.
  for (const auto& c : cases) {
    const RunOutcome o = judge_run(c.run);
    EXPECT_EQ(o.status, c.status) << c.what;
    EXPECT_EQ(o.reason, c.reason) << c.what;
    EXPECT_EQ(o.report.size(), c.report_lines) << c.what;
  }
  // The report keeps the lines in order, without their line ends. Entry 1 is the second line of
  // the report, "apparent state: ...", with its trailing CR LF gone.
  const RunOutcome aborted =
      judge_run({false, 0, SIGABRT, "", report, false, {}});
  EXPECT_EQ(aborted.report.at(1), "apparent state: unit 11 named qm_velardEW");
}

// A run inside this process is judged by its summary alone: the console
// text, even one that looks like a stop at the sample limit, is not read.
TEST(RunOutcomeTest, JudgesARunInThisProcessByItsSummary) {
  // The lambda builds a run whose console output holds the sample-limit stop text and an NT count
  // of 99. If judge_run read that text instead of the summary, the "finished" case would fail and
  // the "too long" reason would quote 99, not 32770.
  const auto with = [](RunEnd end, int nt, int signal, std::string err) {
    FinishedRun run;
    run.out = "  NT>2**15 !!!!!\r\n NT, DT, avg = 99";
    run.err = std::move(err);
    RunSummary summary;
    summary.end = end;
    summary.nt = nt;
    summary.signal = signal;
    run.summary = summary;
    return run;
  };
  // Only status and reason are checked here; the summary's end, nt and signal select the wording.
  // For example, kInterrupted with SIGTERM gives the termination wording, and kFailed gives the
  // abort wording even though its signal is 0.
  const struct {
    const char* what;
    FinishedRun run;
    RunStatus status;
    std::string reason;
  } cases[] = {
      {"finished", with(RunEnd::kFinished, 400, 0, ""), RunStatus::kSucceeded,
       ""},
      {"too long", with(RunEnd::kTooLong, 32770, 0, ""), RunStatus::kFailed,
       "smproc counted 32770 samples, more than the 32768 it can transform: "
       "it stopped at \"NT>2**15 !!!!!\" and wrote no amp3.csv"},
      {"failed", with(RunEnd::kFailed, 0, 0, "a\r\nb\r\n"), RunStatus::kFailed,
       "smproc failed and aborted; its report:"},
      {"hangup", with(RunEnd::kInterrupted, 0, SIGHUP, "Hangup\r\n"),
       RunStatus::kInterrupted, "smproc was stopped by a hangup"},
      {"termination", with(RunEnd::kInterrupted, 0, SIGTERM, "Killed\r\n"),
       RunStatus::kInterrupted, "smproc was stopped by a termination request"},
  };
  for (const auto& c : cases) {
    const RunOutcome o = judge_run(c.run);
    EXPECT_EQ(o.status, c.status) << c.what;
    EXPECT_EQ(o.reason, c.reason) << c.what;
  }
}

// ---- The progress line ----------------------------------------------------

TEST(ProgressLineTest, RewritesOneLineOnATerminalAndAddsLinesElsewhere) {
  // format_elapsed truncates rather than rounds, and it adds an hours field only past one hour. So
  // 59.9 gives 0:59, and 3723 seconds is 3600 + 120 + 3, which gives 1:02:03.
  const struct {
    double seconds;
    const char* text;
  } times[] = {{0, "0:00"}, {59.9, "0:59"}, {61, "1:01"}, {3723, "1:02:03"}};
  for (const auto& t : times) EXPECT_EQ(format_elapsed(t.seconds), t.text);

  // The Progress fields read as done, total, failed, running and elapsed seconds, going by the
  // expected text. For example, {1, 2, 1, 1, 2.5} becomes "1/2 done, 1 failed, 1 running, 0:02".
  const Progress running{0, 2, 0, 2, 1.5};
  const Progress one_done{1, 2, 1, 1, 2.5};
  std::ostringstream terminal;
  // In terminal mode every update starts with a carriage return and ends with ESC [ K, which
  // clears what a longer earlier line left behind. The note passed to finished is not shown, and
  // close ends the line with a newline.
  ProgressLine on_terminal(terminal, true);
  on_terminal.tick(running);
  on_terminal.finished(one_done, "b failed");
  on_terminal.close();
  EXPECT_EQ(terminal.str(),
            "\rsmbatch: 0/2 done, 0 failed, 2 running, 0:01 elapsed\x1b[K"
            "\rsmbatch: 1/2 done, 1 failed, 1 running, 0:02 elapsed\x1b[K\n");

  std::ostringstream plain;
  // In plain mode tick writes nothing, and each finished run adds one full line with its note
  // after "; ". So a log file gets one line per finished run and no carriage returns.
  ProgressLine in_file(plain, false);
  in_file.tick(running);
  in_file.finished(one_done, "b failed");
  in_file.close();
  EXPECT_EQ(plain.str(),
            "smbatch: 1/2 done, 1 failed, 1 running, 0:02 elapsed; b failed\n");
}

// ---- Whole batches --------------------------------------------------------

// A record file of `samples` values, five to a line; `bad` replaces the
// value on the third line when given.
std::string record_text(int samples, const std::string& bad = "") {
  // Values cycle through -3..3 (i % 7 - 3), and a newline follows every fifth value. Index 10 is
  // the first value of the third data line, the one bad replaces. When samples is not a multiple
  // of five, the last line has no newline.
  std::string text = "Synthetic record\ndt=0.01\n";
  for (int i = 0; i < samples; ++i) {
    text += ' ';
    text += (i == 10 && !bad.empty()) ? bad : std::to_string(i % 7 - 3);
    if (i % 5 == 4) text += '\n';
  }
  return text;
}

// The bad value goes only into the EW record, which is why the failure report below names unit 11
// as qm_velardEW. With with_ud false, the UD record is left out, so the folder is refused before
// any run.
void make_folder(const fs::path& dir, int samples,
                 const std::string& bad_ew = "", bool with_ud = true) {
  fs::create_directories(dir);
  write_file(dir / "qm_velardNS", record_text(samples));
  write_file(dir / "qm_velardEW", record_text(samples, bad_ew));
  if (with_ud) write_file(dir / "qm_velardUD", record_text(samples));
}

// The answer script for most tests. The tests expect a run that follows it to write amp3.csv and
// acc.csv in the record folder.
constexpr const char* kSpectraOnly = "0\n0\n0\n0\n0\nacc.csv\n\n";

// Runs the built smbatch with its working directory at cwd, so relative folder and script names
// resolve inside the scratch folder.
ChildResult smbatch(const std::vector<std::string>& args, const fs::path& cwd) {
  ChildSetup options;
  options.cwd = cwd;
  options.argv = args;
  return run_child(SMBATCH_BINARY, options);
}

// Drops the summary line, whose elapsed time varies between runs. If the text has no newline, find
// gives npos and npos + 1 wraps to 0, so the whole text is returned.
std::string after_first_line(const std::string& text) {
  return text.substr(text.find('\n') + 1);
}

// The two ways smbatch runs a folder: inside itself (the default), or by
// starting the program once per folder.
struct RunMode {
  const char* name;
  std::vector<std::string> args;
};
// Most batch tests run once in each mode. The in-process mode adds no arguments; the other names
// the built smproc with --smproc.
const RunMode kModes[] = {
    {"in-process", {}},
    {"one process per folder", {"--smproc", SMPROC_BINARY}}};

// The mode's arguments go in front, so the test's own arguments keep their order after them.
std::vector<std::string> with_mode(const RunMode& mode,
                                   std::vector<std::string> args) {
  args.insert(args.begin(), mode.args.begin(), mode.args.end());
  return args;
}

// Four folders run with up to three at once (-j 3). The failure list still follows argument order,
// and the one folder that succeeded is not listed.
TEST(SmbatchTest, ReportsEachFailedFolderWithItsReason) {
  for (const RunMode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    ScratchDir scratch;
    const fs::path& d = scratch.path();
    write_file(d / "answers.txt", kSpectraOnly);
    make_folder(d / "valid", 100);
    make_folder(d / "too_long", 32770);
    make_folder(d / "malformed", 100, "abc");
    make_folder(d / "missing", 100, "", false);
    // An amp3.csv left from an earlier run must neither count as this run's output nor be removed;
    // the check further down expects its old text intact.
    write_file(d / "too_long/amp3.csv", "from an earlier run\n");

    const ChildResult r =
        smbatch(with_mode(mode, {"--answers", "answers.txt", "-j", "3", "valid",
                                 "too_long", "malformed", "missing"}),
                d);
    // how_ended gives "exit N" for a normal exit; any failed folder makes smbatch exit with 1.
    EXPECT_EQ(r.how_ended(), "exit 1");
    // rfind(prefix, 0) == 0 is a starts-with test; the elapsed time after "0:" is left unchecked.
    EXPECT_EQ(r.out.rfind("smbatch: 4 folders, 1 succeeded, 3 failed, 0:", 0),
              0u)
        << r.out;
    // Each report line from smproc is indented by six spaces under its folder, with the CR LF line
    // ends removed. The "missing" folder is refused before any run, with "not run:" and the name
    // of the absent file.
    EXPECT_EQ(
        after_first_line(r.out),
        "failed:\n"
        "  too_long: smproc counted 32770 samples, more than the 32768 it can "
        "transform: it stopped at \"NT>2**15 !!!!!\" and wrote no amp3.csv\n"
        "  malformed: smproc failed and aborted; its report:\n"
        "      invalid number: incomprehensible list input\n"
        "      apparent state: unit 11 named qm_velardEW\n"
        "      last format: list io\n"
        "      lately reading sequential formatted external IO\n"
        "  missing: not run: record file missing: qm_velardUD\n");

    EXPECT_TRUE(fs::exists(d / "valid/amp3.csv"));
    EXPECT_TRUE(fs::exists(d / "valid/acc.csv"));
    EXPECT_EQ(read_file(d / "too_long/amp3.csv"), "from an earlier run\n");
    // The refused folder gets no UD record: nothing is run there, and smbatch does not create the
    // file.
    EXPECT_FALSE(
        fs::exists(d / "missing/qm_velardUD"));  // not created by a run

    // Not a terminal: one plain line per finished run, the last with the total.
    std::istringstream lines(r.err);
    std::vector<std::string> progress;
    for (std::string line; std::getline(lines, line);) progress.push_back(line);
    ASSERT_EQ(progress.size(), 4u) << r.err;
    EXPECT_EQ(progress.back().rfind("smbatch: 4/4 done, 3 failed, 0:", 0), 0u)
        << r.err;
    // Because runs overlap, the order of the per-run notes is not fixed, so each note is only
    // searched for.
    for (const char* note : {"; valid succeeded", "; too_long failed",
                             "; malformed failed", "; missing failed"}) {
      EXPECT_NE(r.err.find(note), std::string::npos) << note << " in " << r.err;
    }
  }
}

// A script whose waveform file would replace a record file fails every
// run, and the record stays as it was.
TEST(SmbatchTest, AWaveformFileNamedLikeARecordFileFailsTheRun) {
  // The answer script names qm_velardNS as the waveform file. Both modes must refuse that name,
  // report it, and leave the record byte for byte as it was.
  for (const RunMode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    ScratchDir scratch;
    const fs::path& d = scratch.path();
    write_file(d / "answers.txt", "0\n0\n0\n0\n0\nqm_velardNS\n\n");
    make_folder(d / "rec", 100);
    const std::string record = read_file(d / "rec/qm_velardNS");

    const ChildResult r =
        smbatch(with_mode(mode, {"--answers", "answers.txt", "rec"}), d);
    EXPECT_EQ(r.how_ended(), "exit 1");
    EXPECT_EQ(after_first_line(r.out),
              "failed:\n"
              "  rec: smproc failed and aborted; its report:\n"
              "      waveform file name: qm_velardNS refused, it would "
              "replace the NS record file\n"
              "      apparent state: unit 5 (unnamed)\n"
              "      lately reading sequential formatted external IO\n");
    EXPECT_EQ(read_file(d / "rec/qm_velardNS"), record);
  }
}

// Files as the networks publish them are grouped into records, converted
// into folders under -o and run there; a file that is no record fails as
// not converted, and the sources stay as they were.
TEST(SmbatchTest, ConvertsNetworkFilesIntoFoldersAndRunsThem) {
  // Network files are passed as files, not folders. The ready script "velocity" stands in place of
  // an answer file, and -o gives the place for the converted folders. junk.txt is counted as a
  // third folder that fails as "not converted".
  ScratchDir scratch;
  const fs::path& d = scratch.path();
  write_file(d / "junk.txt", "hello\n");
  std::vector<std::string> args = {"--answers", "velocity", "-o",
                                   "out",       "--report", "page.html"};
  for (const char* format : {"esm", "geonet_v2a"}) {
    for (const std::string& file : smproc::testing::files_in(format)) {
      args.push_back(file);
    }
  }
  args.push_back("junk.txt");
  const std::string source = read_file(smproc::testing::files_in("esm")[0]);

  const ChildResult r = smbatch(args, d);
  EXPECT_EQ(r.how_ended(), "exit 1") << r.out << r.err;
  EXPECT_EQ(r.out.rfind("smbatch: 3 folders, 2 succeeded, 1 failed", 0), 0u)
      << r.out;
  EXPECT_NE(r.out.find("  junk.txt: not converted: refused: junk.txt:1: "
                       "expected a record in one of the formats"),
            std::string::npos)
      << r.out;
  // Each converted folder holds the three records, record.json and the run's amp3.csv and vel.csv;
  // the folder names read as network.station.
  for (const char* folder : {"HL.DLFA", "NZ.WPWS"}) {
    for (const char* file : {"qm_velardNS", "qm_velardEW", "qm_velardUD",
                             "record.json", "amp3.csv", "vel.csv"}) {
      EXPECT_TRUE(fs::exists(d / "out" / folder / file)) << folder << file;
    }
  }
  // Conversion reads the published file and must not change it.
  EXPECT_EQ(read_file(smproc::testing::files_in("esm")[0]), source);
  // Each record's heading names its folder, here its station, once.
  const std::string page = read_file(d / "page.html");
  // The report page heading starts with the folder name and origin. The second check makes sure
  // the station is not repeated after a dash when the folder and the station share a name.
  EXPECT_NE(page.find("<h2>HL.DLFA, origin 2019-07-28"), std::string::npos);
  EXPECT_EQ(page.find("HL.DLFA — HL.DLFA"), std::string::npos);

  // Without -o there is no place for the converted folders.
  const ChildResult no_out = smbatch({"--answers", "velocity", "junk.txt"}, d);
  EXPECT_EQ(no_out.how_ended(), "exit 2");
  EXPECT_NE(no_out.err.find("smbatch: junk.txt is a file: record files from a "
                            "network are converted into folders under -o DIR"),
            std::string::npos)
      << no_out.err;
  // "velocty" is neither a readable file nor one of the ready script names, so it is refused with
  // the list of choices.
  const ChildResult no_script =
      smbatch({"--answers", "velocty", "-o", "out", "junk.txt"}, d);
  EXPECT_EQ(no_script.how_ended(), "exit 2");
  EXPECT_NE(no_script.err.find("(a file, or a ready script: acceleration, "
                               "velocity, displacement)"),
            std::string::npos)
      << no_script.err;
}

// The conversion options reach the records smbatch converts: a record of
// two horizontals needs --missing-vertical, one longer than smproc takes
// needs --fit; given with record folders only, they are a usage error.
TEST(SmbatchTest, PassesConversionOptionsToTheRecordsItConverts) {
  // The peer_at2 files plus one afad file become two records. Without options both fail (exit 1),
  // and the output suggests --missing-vertical zero and --fit.
  ScratchDir scratch;
  const fs::path& d = scratch.path();
  std::vector<std::string> files = smproc::testing::files_in("peer_at2");
  files.push_back(smproc::testing::files_in("afad")[0]);
  std::vector<std::string> bare = {"--answers", "velocity", "-o", "bare"};
  bare.insert(bare.end(), files.begin(), files.end());
  const ChildResult refused = smbatch(bare, d);
  EXPECT_EQ(refused.how_ended(), "exit 1");
  EXPECT_NE(refused.out.find("--missing-vertical zero writes a UD of zeros"),
            std::string::npos)
      << refused.out;
  EXPECT_NE(refused.out.find("or --fit"), std::string::npos) << refused.out;

  // With both options given, both records convert and run (exit 0). Each record.json then shows
  // which option it needed: "step": "fit" for the afad folder TK.4304, and "missing": true for the
  // other.
  std::vector<std::string> asked = {
      "--answers", "velocity",           "-o",  "out",
      "--fit",     "--missing-vertical", "zero"};
  asked.insert(asked.end(), files.begin(), files.end());
  const ChildResult converted = smbatch(asked, d);
  EXPECT_EQ(converted.how_ended(), "exit 0") << converted.out << converted.err;
  EXPECT_EQ(converted.out.rfind("smbatch: 2 folders, 2 succeeded", 0), 0u)
      << converted.out;
  for (const fs::directory_entry& folder : fs::directory_iterator(d / "out")) {
    const std::string description = read_file(folder.path() / "record.json");
    const bool afad = folder.path().filename() == "TK.4304";
    EXPECT_NE(
        description.find(afad ? "\"step\": \"fit\"" : "\"missing\": true"),
        std::string::npos)
        << description;
  }

  // Conversion options with nothing to convert, only a record folder, are a usage error (exit 2).
  const ChildResult folders_only =
      smbatch({"--answers", "velocity", "--fit", "out/TK.4304"}, d);
  EXPECT_EQ(folders_only.how_ended(), "exit 2");
  EXPECT_NE(folders_only.err.find("apply to network files, and every "
                                  "argument is a record folder"),
            std::string::npos)
      << folders_only.err;
}

// With -o each folder runs in a copy named after the folder's last component; "in/two/" with its
// trailing slash still becomes out/two. One source record is made read-only to check that copying
// still works and that the second round replaces the earlier copies.
TEST(SmbatchTest, RunsInCopiesUnderTheOutputFolder) {
  for (const RunMode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    ScratchDir scratch;
    const fs::path& d = scratch.path();
    write_file(d / "answers.txt", kSpectraOnly);
    make_folder(d / "in/one", 100);
    make_folder(d / "in/two", 100);
    fs::permissions(d / "in/one/qm_velardNS", fs::perms::owner_read,
                    fs::perm_options::replace);

    // Twice: the second run replaces the first one's copies.
    for (int round = 0; round < 2; ++round) {
      const ChildResult r =
          smbatch(with_mode(mode, {"--answers", "answers.txt", "-o", "out",
                                   "in/one", "in/two/"}),
                  d);
      ASSERT_EQ(r.how_ended(), "exit 0") << r.out << r.err;
      // No folder failed, so nothing follows the summary line.
      EXPECT_EQ(after_first_line(r.out), "");
      for (const char* name : {"one", "two"}) {
        EXPECT_TRUE(fs::exists(d / "out" / name / "amp3.csv")) << name;
        EXPECT_TRUE(fs::exists(d / "out" / name / "acc.csv")) << name;
        // Runs happen only in the copies; the source folders get no output files.
        EXPECT_FALSE(fs::exists(d / "in" / name / "amp3.csv")) << name;
      }
    }

    // in/one and other/one would both copy to out/one. smbatch refuses this as a usage error
    // before running anything.
    make_folder(d / "other/one", 100);
    const ChildResult clash =
        smbatch(with_mode(mode, {"--answers", "answers.txt", "-o", "out",
                                 "in/one", "other/one"}),
                d);
    EXPECT_EQ(clash.how_ended(), "exit 2");
    EXPECT_EQ(clash.err,
              "smbatch: in/one and other/one have the same name; with -o every "
              "folder needs "
              "its own\n");
  }
}

// A copy folder keeps the answer script its run followed (answers.auto.txt),
// so smmetrics later knows what the waveform file holds whatever its name;
// a run in the user's own folder adds nothing there.
TEST(SmbatchTest, ACopyKeepsItsAnswersAndTheToolsReadTheQuantityThere) {
  // Band-pass, integrated once: velocity, in a file whose name says nothing.
  const std::string script = "0\n1\n0.1 0.2 20 25\n1\n0\n0\nwave.csv\n";
  // The copy gets answers.auto.txt, identical to the script it followed; a run in place adds none.
  // smmetrics reads that file next to wave.csv and refuses --acc for a velocity file, writing no
  // metrics.csv, while --vel is accepted.
  for (const RunMode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    ScratchDir scratch;
    const fs::path& d = scratch.path();
    write_file(d / "answers.txt", script);
    make_folder(d / "in/rec1", 100);
    make_folder(d / "here/rec2", 100);
    const ChildResult r = smbatch(
        with_mode(mode, {"--answers", "answers.txt", "-o", "out", "in/rec1"}),
        d);
    ASSERT_EQ(r.how_ended(), "exit 0") << r.out << r.err;
    EXPECT_EQ(read_file(d / "out/rec1/answers.auto.txt"), script);
    EXPECT_FALSE(fs::exists(d / "in/rec1/answers.auto.txt"));
    const ChildResult in_place =
        smbatch(with_mode(mode, {"--answers", "answers.txt", "here/rec2"}), d);
    ASSERT_EQ(in_place.how_ended(), "exit 0") << in_place.out << in_place.err;
    EXPECT_TRUE(fs::exists(d / "here/rec2/wave.csv"));
    EXPECT_FALSE(fs::exists(d / "here/rec2/answers.auto.txt"));

    ChildSetup measure;
    measure.cwd = d;
    measure.argv = {"--acc", "out/rec1/wave.csv"};
    const ChildResult refused = run_child(SMMETRICS_BINARY, measure);
    EXPECT_EQ(refused.how_ended(), "exit 2") << refused.err;
    EXPECT_EQ(refused.err,
              "smmetrics: --acc out/rec1/wave.csv: the run's answers "
              "(out/rec1/answers.auto.txt) say it holds velocity, not "
              "acceleration; give it with --vel\n");
    EXPECT_FALSE(fs::exists(d / "metrics.csv"));
    measure.argv = {"--vel", "out/rec1/wave.csv"};
    const ChildResult taken = run_child(SMMETRICS_BINARY, measure);
    EXPECT_EQ(taken.how_ended(), "exit 0") << taken.err;
  }
}

// Each case names the copy's destination as the source folder itself: through "." from inside
// data, with a trailing slash, through "./data", or through the symlink linked/rec1. The answer
// script is given as an absolute path because the working directory changes per case.
TEST(SmbatchTest, OutputFolderThatIsTheSourceIsRefusedAndNothingIsTouched) {
  // The copy's folder named as the source folder another way: a copy over
  // the record itself would destroy it.
  const struct {
    const char* cwd;  // under the scratch folder
    std::vector<std::string> args;
    const char* folder;  // as the message names it
  } cases[] = {
      {"data", {"-o", ".", "rec1"}, "rec1"},
      {"", {"-o", "data", "data/rec1/"}, "data/rec1/"},
      {"", {"--process", "-o", "./data", "data/rec1"}, "data/rec1"},
      {"", {"-o", "linked", "data/rec1"}, "data/rec1"},
  };
  // A fresh scratch folder per case keeps one case's output from affecting the next.
  for (const auto& c : cases) {
    ScratchDir scratch;
    const fs::path& d = scratch.path();
    write_file(d / "answers.txt", kSpectraOnly);
    make_folder(d / "data/rec1", 100);
    fs::create_directory(d / "linked");
    fs::create_directory_symlink(d / "data/rec1", d / "linked/rec1");
    const std::string record = read_file(d / "data/rec1/qm_velardNS");
    std::vector<std::string> args = {"--answers", (d / "answers.txt").string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ChildResult r = smbatch(args, d / c.cwd);
    EXPECT_EQ(r.how_ended(), "exit 2") << c.args[1] << r.out << r.err;
    // The message quotes the folder exactly as it was typed, trailing slash included. The record
    // must be unchanged and no amp3.csv written.
    EXPECT_NE(r.err.find(std::string("the copy of ") + c.folder + " would be " +
                         c.folder + " itself"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_file(d / "data/rec1/qm_velardNS"), record);
    EXPECT_FALSE(fs::exists(d / "data/rec1/amp3.csv"));
  }
}

// The copy's NS record is already a symlink to the source record. The run must succeed without
// writing through the link, so the source stays as it was.
TEST(SmbatchTest, ARecordFileLinkedIntoTheCopyIsLeftWhole) {
  ScratchDir scratch;
  const fs::path& d = scratch.path();
  write_file(d / "answers.txt", kSpectraOnly);
  make_folder(d / "in/rec1", 100);
  fs::create_directories(d / "out/rec1");
  fs::create_symlink(d / "in/rec1/qm_velardNS", d / "out/rec1/qm_velardNS");
  const std::string record = read_file(d / "in/rec1/qm_velardNS");
  const ChildResult r =
      smbatch({"--answers", "answers.txt", "-o", "out", "in/rec1"}, d);
  EXPECT_EQ(r.how_ended(), "exit 0") << r.out << r.err;
  EXPECT_EQ(read_file(d / "in/rec1/qm_velardNS"), record);
  EXPECT_TRUE(fs::exists(d / "out/rec1/amp3.csv"));
}

// Writes an executable shell script.
void write_script(const fs::path& p, const std::string& body) {
  write_file(p, "#!/bin/sh\n" + body);
  fs::permissions(p, fs::perms::owner_all);
}

// quiet-smproc exits 0 and writes nothing. The stale amp3.csv already in the folder must not count
// as this run's spectrum, so the run fails.
TEST(SmbatchTest, ARunThatEndsNormallyWithoutWritingTheSpectrumFails) {
  ScratchDir scratch;
  const fs::path& d = scratch.path();
  write_file(d / "answers.txt", kSpectraOnly);
  make_folder(d / "old", 100);
  write_file(d / "old/amp3.csv", "stale\n");
  write_script(d / "quiet-smproc", "exit 0\n");
  const ChildResult r = smbatch(
      {"--answers", "answers.txt", "--smproc", "./quiet-smproc", "old"}, d);
  EXPECT_EQ(r.how_ended(), "exit 1");
  EXPECT_EQ(after_first_line(r.out),
            "failed:\n  old: smproc ended normally but wrote no amp3.csv\n");
}

// Each case must end with exit 2. Only the first line of standard error is compared, so the checks
// come in this order: missing --answers, no folder, -j below 1, unreadable or folder script, then
// missing program. The folder "f" never exists, but an earlier check fails first.
TEST(SmbatchTest, RefusesBadUse) {
  ScratchDir scratch;
  write_file(scratch.path() / "answers.txt", kSpectraOnly);
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"folder"}, "smbatch: name the answer script with --answers\n"},
      {{"--answers", "answers.txt"}, "smbatch: name at least one folder\n"},
      {{"--answers", "answers.txt", "-j", "0", "f"},
       "smbatch: -j needs a whole number of at least 1\n"},
      {{"--answers", "nope.txt", "f"},
       "smbatch: the answer script nope.txt: cannot read: No such file or "
       "directory\n"},
      {{"--answers", ".", "f"},
       "smbatch: the answer script .: is a folder, not a file\n"},
      {{"--answers", "answers.txt", "--smproc", "./nope", "f"},
       "smbatch: cannot find the smproc program ./nope; build it or name it "
       "with --smproc\n"},
  };
  for (const auto& c : cases) {
    const ChildResult r = smbatch(c.args, scratch.path());
    EXPECT_EQ(r.how_ended(), "exit 2") << c.message;
    // The substr keeps up to and including the first newline. With no newline, npos + 1 wraps to
    // 0, so the substring is empty and the comparison fails.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), c.message);
  }
}

// ---- Interrupting a batch -------------------------------------------------

bool wait_until(const std::function<bool()>& done, std::chrono::seconds limit) {
  // Polls every 20 ms. done is tested before the deadline, so a condition already true returns
  // true at once, and false is returned only once the deadline has passed with done still false.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// -j 2 over three folders, so f3 waits for a free slot. The slow-smproc script runs sleep in the
// background and waits on it, because sh runs an INT trap only once the foreground command ends,
// while wait returns as soon as a trapped signal arrives. The markers it writes land in each
// record folder, its working directory.
TEST(SmbatchTest, InterruptPassesTheSignalOnWaitsAndSumsUp) {
  ScratchDir scratch;
  const fs::path& d = scratch.path();
  write_file(d / "answers.txt", kSpectraOnly);
  for (const char* f : {"f1", "f2", "f3"}) make_folder(d / f, 5);
  // A stand-in for smproc that waits until it is interrupted, and then ends
  // as smproc does: "Interrupt" on standard error, exit status 1.
  write_script(d / "slow-smproc",
               "trap 'kill $child 2>/dev/null; : > interrupted; echo Interrupt "
               ">&2; exit 1' INT\n"
               ": > started\n"
               "sleep 30 &\n"
               "child=$!\n"
               "wait $child\n");

  // A fork and exec are used instead of run_child so the test holds the pid and can send SIGINT
  // while runs are under way. The child's output goes to batch.out and batch.err; 126 and 127 mark
  // a failed chdir or exec.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::chdir(d.c_str()) != 0) _exit(126);
    const int out = ::open("batch.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open("batch.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::execl(SMBATCH_BINARY, SMBATCH_BINARY, "--answers", "answers.txt",
            "--smproc", "./slow-smproc", "-j", "2", "f1", "f2", "f3",
            static_cast<char*>(nullptr));
    _exit(127);
  }
  // SIGINT is sent only after both runs have written "started", so the summary counts two
  // interrupted runs and f3 as not run. If the wait times out, the signal is sent anyway so the
  // process still gets cleaned up.
  const bool both_started = wait_until(
      [&] {
        return fs::exists(d / "f1/started") && fs::exists(d / "f2/started");
      },
      std::chrono::seconds(20));
  ::kill(pid, SIGINT);
  int status = 0;
  // If smbatch does not end within 20 s it is killed and reaped. The assertions come after this
  // cleanup so that a failed assertion never leaves the process running.
  const bool ended =
      wait_until([&] { return ::waitpid(pid, &status, WNOHANG) == pid; },
                 std::chrono::seconds(20));
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  ASSERT_TRUE(both_started);
  ASSERT_TRUE(ended) << "smbatch did not end after the interrupt";
  ASSERT_TRUE(WIFEXITED(status));
  // 130 is the shell convention of 128 plus the signal number, here 2 for SIGINT.
  EXPECT_EQ(WEXITSTATUS(status), 130);
  const std::string out = read_file(d / "batch.out");
  EXPECT_EQ(out.rfind("smbatch: interrupted; 3 folders, 0 succeeded, 0 failed, "
                      "2 interrupted, 1 not run, 0:",
                      0),
            0u)
      << out;
  EXPECT_EQ(after_first_line(out),
            "not finished:\n"
            "  f1: smproc was interrupted\n"
            "  f2: smproc was interrupted\n"
            "  f3: not started: the batch was interrupted\n");
  // Each running child received the interrupt (its trap wrote "interrupted"), and the third folder
  // never started.
  EXPECT_TRUE(fs::exists(d / "f1/interrupted"));
  EXPECT_TRUE(fs::exists(d / "f2/interrupted"));
  EXPECT_FALSE(fs::exists(d / "f3/started"));
}

// In-process, a run that waits on a file nobody reads (its waveform file is
// a named pipe) cannot reach its next statement after the interrupt: a
// second one ends the batch at once, the run listed as left under way.
TEST(SmbatchTest, ASecondInterruptGivesUpOnARunStuckOnAPipe) {
  // The waveform file w.csv is made a FIFO. 5000 samples give more rows than the pipe buffer
  // holds, and the test reads only one byte, so the in-process run blocks writing. -j 1 keeps
  // "later" queued behind it.
  ScratchDir scratch;
  const fs::path& d = scratch.path();
  write_file(d / "answers.txt", "0\n0\n0\n0\n0\nw.csv\n\n");
  make_folder(d / "stuck", 5000);  // rows far beyond what a pipe holds
  make_folder(d / "later", 100);
  ASSERT_EQ(::mkfifo((d / "stuck/w.csv").c_str(), 0644), 0);

  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::chdir(d.c_str()) != 0) _exit(126);
    const int out = ::open("batch.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open("batch.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::execl(SMBATCH_BINARY, SMBATCH_BINARY, "--answers", "answers.txt", "-j",
            "1", "stuck", "later", static_cast<char*>(nullptr));
    _exit(127);
  }
  // The run has begun writing into the pipe once a byte can be read from
  // it; reading no more, the pipe fills and the run waits.
  const int pipe_end =
      ::open((d / "stuck/w.csv").c_str(), O_RDONLY | O_NONBLOCK);
  char byte = 0;
  const bool writing =
      wait_until([&] { return ::read(pipe_end, &byte, 1) == 1; },
                 std::chrono::seconds(20));
  // Interrupts until the batch ends: the first stops it, a later one makes
  // it give up on the stuck run.
  int status = 0;
  // SIGINT is sent on every 20 ms poll until smbatch exits. The first signal stops the batch, but
  // the run stays stuck writing, so a later signal is what makes smbatch give up on it.
  const bool ended = wait_until(
      [&] {
        ::kill(pid, SIGINT);
        return ::waitpid(pid, &status, WNOHANG) == pid;
      },
      std::chrono::seconds(20));
  // Kills and reaps smbatch if repeated interrupts did not end it. The pipe's read end is closed
  // only after this.
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  ::close(pipe_end);
  ASSERT_TRUE(writing);
  ASSERT_TRUE(ended) << "smbatch did not end after repeated interrupts";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  const std::string out = read_file(d / "batch.out");
  // The stuck run counts as interrupted, and "later" as not run.
  EXPECT_EQ(out.rfind("smbatch: interrupted; 2 folders, 0 succeeded, 0 failed, "
                      "1 interrupted, 1 not run, 0:",
                      0),
            0u)
      << out;
  // The stuck folder is listed as left under way at a second signal, not as interrupted normally.
  EXPECT_EQ(after_first_line(out),
            "not finished:\n"
            "  stuck: left under way at a second signal\n"
            "  later: not started: the batch was interrupted\n");
  // The queued folder was never run, so it has no spectrum.
  EXPECT_FALSE(fs::exists(d / "later/amp3.csv"));
}

}  // namespace
}  // namespace smproc::tools
