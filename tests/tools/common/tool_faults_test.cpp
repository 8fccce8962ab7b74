// The tools under faults a user meets: inputs named like outputs, inputs
// that are not regular files, a full disk (the file-size limit), numbers
// beyond any sensible range in options and in files, header bytes that are
// not UTF-8. Each ends with a clear message and a non-zero status, or a
// sound output, and never destroys an input or an earlier output.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/format_samples.h"
#include "support/utf8_check.h"

namespace smproc::testing {
namespace {

namespace fs = std::filesystem;

// Example record folder under the source tree, used both as a `--record` argument and as the place
// the record files are copied from.
const fs::path kExample = fs::path(SMPROC_SOURCE_DIR) / "examples/knet-aom006";

// A small waveform file as smproc writes it, holding `ns` in its NS column.
std::string waveform_text(const std::vector<std::string>& ns) {
  // Header line with CRLF endings. Each row has a time, the given NS value, a fixed EW of 2 and
  // the row index as UD; for example i=1 with "-2" gives "   0.010, -2, 2, 1,\r\n".
  std::string text = " time(s),NS,EW,UD\r\n";
  for (std::size_t i = 0; i < ns.size(); ++i) {
    text += "   0.0" + std::to_string(i) + "0, " + ns[i] + ", 2, " +
            std::to_string(i) + ",\r\n";
  }
  return text;
}

// `args` is taken by value and appended after the tool path, so argv[0] is always the tool and the
// child runs in `cwd`.
ChildResult run(const fs::path& cwd, const char* tool,
                std::vector<std::string> args) {
  ChildSetup setup;
  setup.argv = {tool};
  setup.argv.insert(setup.argv.end(), args.begin(), args.end());
  setup.cwd = cwd;
  return run_child(setup);
}

// Walks `dir` at every depth and returns each path whose file name starts with "."; the tests
// expect an empty result, meaning no dot-named file was left behind.
std::vector<std::string> hidden_entries(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.path().filename().string().starts_with(".")) {
      out.push_back(e.path().string());
    }
  }
  return out;
}

// Three ESM files copied into `dir` under the names of the record files.
void esm_named_as_record_files(const fs::path& dir) {
  // Without this folder the copies below would have no destination. `copy_file` throws if a target
  // already exists, so each call needs a fresh `dir`.
  fs::create_directories(dir);
  // Only the first three entries are used, so this list must hold at least three files.
  const std::vector<std::string> esm = files_in("esm");
  const char* names[] = {"qm_velardEW", "qm_velardNS", "qm_velardUD"};
  for (std::size_t k = 0; k < 3; ++k) fs::copy_file(esm[k], dir / names[k]);
}

TEST(ToolFaultsTest, AnInputNamedLikeAnOutputIsRefusedAndKept) {
  ScratchDir scratch;
  const fs::path& d = scratch.path();
  write_file(d / "vel.csv", waveform_text({"1", "-2", "3"}));
  write_file(d / "metrics.csv", waveform_text({"1", "-2", "3"}));
  write_file(d / "answers.txt", "0\n0\n0\n0\n0\nacc.csv\n\n");
  // The out folder holds ESM files under record-file names; the smconvert case expects them to be
  // recognised as its own outputs rather than source records.
  esm_named_as_record_files(d / "out");
  // Every case takes the default message except smconvert, whose fourth initializer replaces it.
  const struct {
    const char* tool;
    std::vector<std::string> args;
    fs::path input;
    const char* message = "is also an input";
  } cases[] = {
      {SMPLOT_BINARY, {"waveform", "vel.csv", "-o", "vel.csv"}, "vel.csv"},
      {SMPLOT_BINARY, {"waveform", "vel.csv", "-o", "./vel.csv"}, "vel.csv"},
      {SMCONVERT_BINARY,
       {"-o", "out", "out/qm_velardNS", "out/qm_velardEW", "out/qm_velardUD"},
       "out/qm_velardNS",
       "an output of smconvert, not a source record"},
      {SMMETRICS_BINARY, {"--acc", "metrics.csv"}, "metrics.csv"},
      {SMBATCH_BINARY,
       {"--answers", "answers.txt", "--report", "answers.txt", "out"},
       "answers.txt"},
  };
  for (const auto& c : cases) {
    // The input's bytes are captured before the run so the last check can prove the tool left it
    // unchanged.
    const std::string before = read_file(d / c.input);
    const ChildResult r = run(d, c.tool, c.args);
    // Requiring `exited` means a crash or death by signal fails the test, not just a zero status.
    EXPECT_TRUE(r.exited && r.exit_status != 0) << r.how_ended() << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(read_file(d / c.input), before) << c.input;
  }
}

TEST(ToolFaultsTest, AnInputThatIsNotARegularFileIsNamedAndNotWaitedOn) {
  ScratchDir scratch;
  const fs::path& d = scratch.path();
  // Opening a FIFO for reading with no writer blocks, so a tool that opened it without checking
  // its type would hang the test.
  ASSERT_EQ(::mkfifo((d / "pipe").c_str(), 0600), 0);
  fs::create_directory(d / "folder");
  // smbatch needs an existing record folder so that the only fault it meets is the answers input.
  fs::create_directory(d / "rec");
  const struct {
    const char* tool;
    std::vector<std::string> args;
  } uses[] = {
      {SMCONVERT_BINARY, {"-o", "out", "--format", "at2", "INPUT"}},
      {SMMETRICS_BINARY, {"--acc", "INPUT", "-o", "out"}},
      {SMPLOT_BINARY, {"waveform", "INPUT", "-o", "out.svg"}},
      {SMBATCH_BINARY, {"--answers", "INPUT", "rec"}},
  };
  const struct {
    const char* input;
    const char* reason;
  } inputs[] = {{"pipe", "pipe: is a named pipe, not a regular file"},
                {"folder", "folder: is a folder, not a file"},
                {"/dev/zero", "/dev/zero: is a device, not a regular file"}};
  // Every tool is tried with every kind of input: 4 tools × 3 inputs give 12 runs.
  for (const auto& use : uses) {
    for (const auto& input : inputs) {
      // Copies the argument list, then replaces the "INPUT" placeholder with the current input
      // path.
      std::vector<std::string> args = use.args;
      for (std::string& a : args) {
        if (a == "INPUT") a = input.input;
      }
      const ChildResult r = run(d, use.tool, args);
      EXPECT_TRUE(r.exited && r.exit_status != 0)
          << use.tool << " " << input.input << ": " << r.how_ended();
      EXPECT_NE(r.err.find(input.reason), std::string::npos)
          << use.tool << ": " << r.err;
    }
  }
  // Checked once after all runs: no run may have created its output.
  EXPECT_FALSE(fs::exists(d / "out"));
  EXPECT_FALSE(fs::exists(d / "out.svg"));
}

TEST(ToolFaultsTest, TheFileSizeLimitKeepsEveryEarlierOutput) {
  ScratchDir scratch;
  const fs::path& d = scratch.path();
  // Five samples make the SVG larger than the 4000-byte limit set below.
  write_file(d / "vel.csv", waveform_text({"1", "-2", "3", "4", "5"}));
  fs::create_directories(d / "out");
  // Earlier outputs with known contents; each must still hold exactly this text after the failed
  // run.
  for (const char* name : {"old.svg", "out/metrics.csv", "out/spectra.csv"}) {
    write_file(d / name, std::string("earlier ") + name + "\n");
  }
  const struct {
    const char* tool;
    std::vector<std::string> args;
    std::vector<const char*> kept;
  } cases[] = {
      {SMPLOT_BINARY, {"waveform", "vel.csv", "-o", "old.svg"}, {"old.svg"}},
      // metrics.csv fits in the limit, spectra.csv does not: neither is
      // replaced.
      {SMMETRICS_BINARY,
       {"--record", kExample.string(), "-o", "out"},
       {"out/metrics.csv", "out/spectra.csv"}},
  };
  for (const auto& c : cases) {
    ChildSetup setup;
    setup.argv = {c.tool};
    setup.argv.insert(setup.argv.end(), c.args.begin(), c.args.end());
    setup.cwd = d;
    // Caps the size of any file the child writes at 4000 bytes, so a write past that fails with
    // the system's "File too large" error.
    setup.file_size_limit = 4000;
    const ChildResult r = run_child(setup);
    // An exact "exit 1" is required: the tool must report the failure itself, not be killed by it.
    EXPECT_EQ(r.how_ended(), "exit 1") << c.tool;
    EXPECT_NE(r.err.find(": File too large"), std::string::npos) << r.err;
    for (const char* name : c.kept) {
      EXPECT_EQ(read_file(d / name), std::string("earlier ") + name + "\n");
    }
  }
  // No dot-named partial file may remain after either failed write.
  EXPECT_EQ(hidden_entries(d), std::vector<std::string>{});
}

TEST(ToolFaultsTest, NumericOptionsMustBeFiniteAndInRange) {
  ScratchDir scratch;
  const fs::path& d = scratch.path();
  write_file(d / "vel.csv", waveform_text({"1", "-2", "3"}));
  const std::string rec = kExample.string();
  const struct {
    const char* tool;
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {SMMETRICS_BINARY,
       {"--record", rec, "--periods", "nan"},
       "--periods: expected a number from 0.001 to 100 s, found nan"},
      {SMMETRICS_BINARY, {"--record", rec, "--periods", "1e-300"}, "1e-300"},
      {SMMETRICS_BINARY, {"--record", rec, "--periods", "1e9"}, "1e9"},
      {SMMETRICS_BINARY, {"--record", rec, "--periods", "0"}, "found 0"},
      {SMMETRICS_BINARY,
       {"--record", rec, "--damping", "nan"},
       "--damping: expected a number from 0 to 0.99, found nan"},
      {SMMETRICS_BINARY, {"--record", rec, "-b", "nan"}, "--bandwidth"},
      {SMMETRICS_BINARY, {"--record", rec, "--fmin", "nan"}, "--fmin"},
      {SMMETRICS_BINARY, {"--record", rec, "--fmax", "inf"}, "--fmax"},
      {SMPLOT_BINARY,
       {"waveform", "vel.csv", "-o", "v.svg", "--t0", "nan"},
       "--t0: expected a number from -1e+09 to 1e+09 s, found nan"},
      {SMPLOT_BINARY,
       {"husid", "vel.csv", "-o", "v.svg", "--t0", "inf"},
       "--t0"},
      {SMPLOT_BINARY,
       {"waveform", "vel.csv", "-o", "v.svg", "--corners", "0.1,0.2,20,inf"},
       "--corners"},
  };
  for (const auto& c : cases) {
    const ChildResult r = run(d, c.tool, c.args);
    // Each bad option value must end with usage status 2, before any record is read or any output
    // is written.
    EXPECT_EQ(r.how_ended(), "exit 2") << c.message << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Keeps the message short, so a bound such as 0.001 is printed compactly and a value like
    // 1e-300 is not spelled out in hundreds of digits.
    EXPECT_LT(r.err.size(), 200u) << r.err;  // no 300-digit bound
    // Neither output may appear after any rejected option.
    EXPECT_FALSE(fs::exists(d / "metrics.csv"));
    EXPECT_FALSE(fs::exists(d / "v.svg"));
  }
}

// A PEER AT2 file of one horizontal (`direction` 90 or 360), in g.
std::string at2_text(const std::string& direction, double dt,
                     const std::vector<std::string>& g) {
  // `std::to_string` writes the values with six decimals, so DT 0.01 appears as "0.010000" and DT
  // 1 as "1.000000".
  std::string text =
      "PEER NGA STRONG MOTION DATABASE RECORD\n"
      "1, 1/1/2000, Test station, " +
      direction +
      "\n"
      "ACCELERATION TIME SERIES IN UNITS OF G\n"
      "NPTS= " +
      std::to_string(g.size()) + ", DT= " + std::to_string(dt) + " SEC\n";
  for (std::size_t i = 0; i < g.size(); ++i) {
    // Five values to a line, ending the last line even when it is short; 200 values give 40 lines,
    // 7 values give lines ending after the 5th and the 7th.
    text += " " + g[i] + ((i % 5 == 4 || i + 1 == g.size()) ? "\n" : "");
  }
  return text;
}

TEST(ToolFaultsTest, SmconvertRefusesWhatWouldNotBeAFiniteRecord) {
  ScratchDir scratch;
  const fs::path& d = scratch.path();
  // 200 small accelerations, valid on their own, used as the base for the cases.
  const std::vector<std::string> plain(200, "0.001");
  std::vector<std::string> huge = plain;
  // Index 1 is the record's sample 2 in the message. Multiplying 1e308 g by the g-to-gal factor
  // overflows to inf.
  huge[1] = "1e308";
  // Each value is finite after conversion to gal; only the baseline step overflows.
  std::vector<std::string> large(200, "1e305");
  large[0] = "-1e305";
  // 100000 samples at DT 1 span 99999 s. Resampled to 100 Hz that is 99999 × 100 + 1 = 9999901
  // samples, which the message also gives as 99999.01 s.
  const std::vector<std::string> long_slow(100000, "0.001");
  const struct {
    const char* what;
    std::vector<std::string> ew;
    double dt;
    std::vector<std::string> options;
    const char* message;
  } cases[] = {
      {"1e308 g",
       huge,
       0.01,
       {},
       "EW (from ew.AT2): sample 2 is inf gal after conversion to gal, not a "
       "finite number"},
      {"linear baseline of huge values",
       large,
       0.01,
       {"--baseline", "linear"},
       "gal after removing the baseline, not a finite number"},
      {"a window of no sample",
       plain,
       0.01,
       {"--window", "0", "0.004"},
       "--window 0 0.004: the window holds no sample at 100 samples per "
       "second; choose a DURATION of at least 0.01 s"},
      {"1 sample per second, too long",
       long_slow,
       1,
       {},
       "the record is 99999.01 s long, 9999901 samples at 100 Hz"},
      {"1 sample per second, --fit",
       long_slow,
       1,
       {"--fit"},
       "the record would be 9999901 samples at 100 Hz, more than the 8388608"},
  };
  for (const auto& c : cases) {
    // EW is written with direction 90 and NS with 360; NS holds a constant 0.002 at the same
    // length, so only EW carries the fault.
    write_file(d / "ew.AT2", at2_text("90", c.dt, c.ew));
    write_file(
        d / "ns.AT2",
        at2_text("360", c.dt, std::vector<std::string>(c.ew.size(), "0.002")));
    ChildSetup setup;
    // Only two horizontals are given, so `--missing-vertical zero` lets the conversion go ahead
    // without a UD file.
    setup.argv = {SMCONVERT_BINARY, "-o", "out", "--missing-vertical", "zero"};
    setup.argv.insert(setup.argv.end(), c.options.begin(), c.options.end());
    setup.argv.insert(setup.argv.end(), {"ns.AT2", "ew.AT2"});
    setup.cwd = d;
#if !defined(__SANITIZE_ADDRESS__)
    // The long record is refused before memory is taken for it.
    setup.address_space_limit = std::size_t{1} << 30;
#endif
    // Under AddressSanitizer the cap is left off, since its shadow memory alone reserves far more
    // address space than 1 GiB.
    const ChildResult r = run_child(setup);
    EXPECT_EQ(r.how_ended(), "exit 1") << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << r.err;
    // No output record may be written for any refused case.
    EXPECT_FALSE(fs::exists(d / "out/qm_velardNS")) << c.what;
  }
}

TEST(ToolFaultsTest, SmbatchEndsAtASignalAfterItsRunsWithOutputsWhole) {
  // The signal comes as the report is put in place: it is finished, smbatch
  // says where it stopped and ends with the signal's status, leaving no
  // temporary.
  ChildSetup probe;
  // A trial run of strace on /bin/true; if it cannot trace, for example without ptrace permission,
  // the test is skipped rather than failed.
  probe.argv = {"/usr/bin/strace", "-o", "/dev/null", "/bin/true"};
  if (run_child(probe).how_ended() != "exit 0") {
    GTEST_SKIP() << "strace cannot trace here";
  }
  const struct {
    const char* signal;
    const char* status;
    std::vector<std::string> options;
    const char* step;
    const char* file;
  } cases[] = {
      {"SIGTERM",
       "exit 143",
       {"--report", "report.html"},
       "interrupted while writing the report report.html",
       "report.html"},
      {"SIGINT",
       "exit 130",
       {"--report", "report.html"},
       "interrupted while writing the report",
       "report.html"},
      {"SIGHUP",
       "exit 129",
       {"--report", "report.html"},
       "interrupted while writing the report",
       "report.html"},
  };
  for (const auto& c : cases) {
    ScratchDir scratch;
    const fs::path& d = scratch.path();
    fs::create_directory(d / "rec");
    for (const char* name : {"qm_velardNS", "qm_velardEW", "qm_velardUD"}) {
      fs::copy_file(kExample / name, d / "rec" / name);
    }
    fs::copy_file(kExample / "answers/spectra-only.txt", d / "answers.txt");
    ChildSetup setup;
    // `-f` follows child processes. The inject rule sends the signal at the first rename-family
    // call, which the leading comment takes to be the report being moved into place.
    setup.argv = {"/usr/bin/strace",
                  "-f",
                  "-qq",
                  "-o",
                  "/dev/null",
                  "-e",
                  "trace=rename,renameat,renameat2",
                  "-e",
                  std::string("inject=rename,renameat,renameat2:signal=") +
                      c.signal + ":when=1",
                  SMBATCH_BINARY,
                  "--answers",
                  "answers.txt"};
    setup.argv.insert(setup.argv.end(), c.options.begin(), c.options.end());
    setup.argv.push_back("rec");
    setup.cwd = d;
    // Turns off LeakSanitizer's leak report for a run that ends by signal.
    setup.env.push_back("ASAN_OPTIONS=detect_leaks=0");
    const ChildResult r = run_child(setup);
    // The expected statuses follow the 128 + signal number convention: 143 for SIGTERM, 130 for
    // SIGINT, 129 for SIGHUP.
    EXPECT_EQ(r.how_ended(), c.status) << c.signal << ": " << r.err;
    // The summary on stdout shows the folder's run finished before the signal arrived.
    EXPECT_NE(r.out.find("smbatch: 1 folder, 1 succeeded"), std::string::npos)
        << r.out;
    EXPECT_NE(r.err.find(c.step), std::string::npos) << r.err;
    const std::string written = read_file(d / c.file);
    // The report must be complete, ending in its closing tag, not cut off.
    EXPECT_TRUE(written.ends_with("</html>\n")) << c.file;
    EXPECT_EQ(hidden_entries(d), std::vector<std::string>{});
  }
}

TEST(ToolFaultsTest, HugeValuesAndForeignBytesGiveAWellFormedPlot) {
  // Values at the ends of the double range end (no endless axis) with
  // every number whole; a title of Latin-1 and control bytes comes out as
  // clean UTF-8.
  ScratchDir scratch;
  const fs::path& d = scratch.path();
  // Each triple holds extremes: ±1e308 near the largest double, ±1e70, and 1e-320, a subnormal
  // beside zeros.
  const std::vector<std::vector<std::string>> series = {
      {"1e308", "-1e308", "1"}, {"1e70", "-1e70", "0"}, {"1e-320", "0", "0"}};
  for (const auto& ns : series) {
    write_file(d / "vel.csv", waveform_text(ns));
    // The title mixes bytes that are not valid UTF-8 with an escape byte and a control byte.
    const ChildResult r = run(d, SMPLOT_BINARY,
                              {"waveform", "vel.csv", "-o", "v.svg", "--title",
                               "G\xF6lc\xFCk \x1B[31m\x01"});
    ASSERT_EQ(r.how_ended(), "exit 0") << ns[0] << r.err;
    const std::string svg = read_file(d / "v.svg");
    // No NUL byte may appear, and the whole file must be valid UTF-8.
    EXPECT_EQ(svg.find('\0'), std::string::npos) << ns[0];
    EXPECT_TRUE(valid_utf8(svg)) << ns[0];
    EXPECT_EQ(svg.find('\x1B'), std::string::npos);
    // The expected text keeps the letters and "[31m" but drops the escape and the 0x01 byte.
    EXPECT_NE(svg.find("Gölcük [31m"), std::string::npos);
  }
}

}  // namespace
}  // namespace smproc::testing
