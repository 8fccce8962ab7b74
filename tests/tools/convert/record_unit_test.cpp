// A converted record lands in its folder as one unit: two conversions into
// one folder at once, a signal between the files' moves into place, or the
// file-size limit never leave a record mixed from two sources or a
// temporary behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "convert/record_writer.h"
#include "support/child_process.h"
#include "support/format_samples.h"

namespace smproc::testing {
namespace {

namespace fs = std::filesystem;

// strace runs the conversion so that a delay or a signal can be injected at a chosen rename system
// call.
constexpr const char* kStrace = "/usr/bin/strace";
constexpr const char* kNames[] = {"qm_velardNS", "qm_velardEW", "qm_velardUD"};
// These three rename calls are the only ones traced and injected: the moves that put files into
// place.
constexpr const char* kRenames = "rename,renameat,renameat2";

// Checks that strace is executable and that it can trace /bin/true to a clean exit. Where tracing
// is denied, the tests that need it skip.
bool strace_usable() {
  if (::access(kStrace, X_OK) != 0) return false;
  ChildSetup setup;
  setup.argv = {kStrace, "-o", "/dev/null", "/bin/true"};
  return run_child(setup).how_ended() == "exit 0";
}

// The two records the tests convert: a K-NET record and an ESM one.
std::vector<std::string> knet_files() {
  return {(fs::path(SMPROC_SOURCE_DIR) / "tests/tools/data/AOM0061801241951")
              .string()};
}
std::vector<std::string> esm_files() { return files_in("esm"); }

// Runs smconvert from the output folder's parent, with the input files after -o.
ChildSetup smconvert(const fs::path& out, const std::vector<std::string>& in) {
  ChildSetup setup;
  setup.argv = {SMCONVERT_BINARY, "-o", out.string()};
  setup.argv.insert(setup.argv.end(), in.begin(), in.end());
  setup.cwd = out.parent_path();
  return setup;
}

// Prepends a quiet strace that traces only renames and applies the injection, for example
// delay_exit=1000000:when=1 or signal=SIGTERM:when=2. Leak detection is turned off, since
// LeakSanitizer does not run under a tracer.
ChildSetup traced(ChildSetup run, const std::string& inject) {
  run.argv.insert(run.argv.begin(),
                  {kStrace, "-qq", "-o", "/dev/null", "-e",
                   std::string("trace=") + kRenames, "-e",
                   std::string("inject=") + kRenames + ":" + inject});
  run.env.push_back("ASAN_OPTIONS=detect_leaks=0");
  return run;
}

// The station named on the first line of each record file ("" when the
// file is missing).
std::vector<std::string> stations(const fs::path& dir) {
  std::vector<std::string> out;
  for (const char* name : kNames) {
    const std::string text =
        fs::exists(dir / name) ? read_file(dir / name) : "";
    // For a missing file the text is empty: find gives npos, and npos + 1 wraps to 0, so substr
    // returns "" and the comparisons below still work.
    const std::size_t from = text.find(' ') + 1;
    out.push_back(text.substr(from, text.find(' ', from) - from));
  }
  return out;
}

// Dot-prefixed names are the temporaries a write uses, such as .record-being-written.abc123. An
// empty result means none was left behind.
std::vector<std::string> hidden_entries(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string().starts_with(".")) {
      out.push_back(e.path().filename().string());
    }
  }
  return out;
}

// Converts `in` into `dir` cleanly and returns the station it names.
std::string convert_cleanly(const fs::path& dir,
                            const std::vector<std::string>& in) {
  const ChildResult r = run_child(smconvert(dir, in));
  EXPECT_EQ(r.how_ended(), "exit 0") << r.err;
  // Returns the station of the NS file.
  return stations(dir)[0];
}

TEST(RecordUnitTest, ConcurrentConversionsLeaveOneWholeRecord) {
  // The first conversion pauses after moving its first file into place; the
  // second runs meanwhile. Both succeed and the folder holds one of them.
  if (!strace_usable()) GTEST_SKIP() << "strace cannot trace here";
  ScratchDir scratch;
  const fs::path dir = scratch.path() / "out";
  Child first(
      traced(smconvert(dir, knet_files()), "delay_exit=1000000:when=1"));
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Polls every 2 ms, for up to 60 s, until the first conversion's NS file appears. Then the
  // second conversion runs while the first is held in its delay.
  while (!fs::exists(dir / kNames[0]) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const ChildResult second = run_child(smconvert(dir, esm_files()));
  const ChildResult r = first.wait();
  EXPECT_EQ(r.how_ended(), "exit 0") << r.err;
  EXPECT_EQ(second.how_ended(), "exit 0") << second.err;
  const std::vector<std::string> s = stations(dir);
  // Both conversions succeeded, but all three files must name one station, never a mix of the two
  // records.
  EXPECT_EQ(s[1], s[0]);
  EXPECT_EQ(s[2], s[0]);
  EXPECT_TRUE(hidden_entries(dir).empty());
}

TEST(RecordUnitTest, SignalBetweenMovesLeavesOneWholeRecord) {
  if (!strace_usable()) GTEST_SKIP() << "strace cannot trace here";
  for (const char* sig : {"SIGTERM", "SIGINT", "SIGHUP"}) {
    ScratchDir scratch;
    const fs::path dir = scratch.path() / "out";
    // An ESM record is in place first, so an interrupted K-NET conversion must leave either that
    // record whole or the new AOM006 one whole.
    const std::string old_station = convert_cleanly(dir, esm_files());
    const ChildResult r =
        run_child(traced(smconvert(dir, knet_files()),
                         std::string("signal=") + sig + ":when=2"));
    // The signal arrives at the second rename and must end the process by signal, not by a normal
    // exit.
    EXPECT_FALSE(r.exited) << sig << ": " << r.how_ended();
    const std::vector<std::string> s = stations(dir);
    EXPECT_TRUE(s[0] == old_station || s[0] == "AOM006") << sig << s[0];
    EXPECT_EQ(s[1], s[0]) << sig;
    EXPECT_EQ(s[2], s[0]) << sig;
    EXPECT_TRUE(hidden_entries(dir).empty()) << sig;
  }
}

TEST(RecordUnitTest, FileSizeLimitFailsWithReasonAndKeepsTheOldRecord) {
  ScratchDir scratch;
  const fs::path dir = scratch.path() / "out";
  const std::string old_station = convert_cleanly(dir, esm_files());
  std::vector<std::string> before;
  for (const char* name : kNames) before.push_back(read_file(dir / name));
  ChildSetup setup = smconvert(dir, knet_files());
  // The 100000-byte limit is below each output file. Writing fails with EFBIG, whose message
  // ("File too large") smconvert must pass on.
  setup.file_size_limit = 100000;  // each AOM006 file is about 230 kB
  const ChildResult r = run_child(setup);
  EXPECT_EQ(r.how_ended(), "exit 1");
  EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(read_file(dir / kNames[k]), before[k]) << kNames[k];
  }
  EXPECT_TRUE(hidden_entries(dir).empty());
}

TEST(RecordUnitTest, WritesEveryFileOfTheUnitAndClearsStaleTemporaries) {
  ScratchDir scratch;
  const fs::path dir = scratch.path() / "new" / "record";
  // A leftover temporary folder holding a cut file stands in for an earlier write that did not
  // finish. The new write must remove it, and must also create the missing parent folders.
  fs::create_directories(dir / ".record-being-written.abc123");
  write_file(dir / ".record-being-written.abc123" / "qm_velardNS", "cut");
  const std::vector<tools::RecordFolderFile> files = {{"qm_velardNS", "n\n"},
                                                      {"qm_velardEW", "e\n"},
                                                      {"qm_velardUD", "u\n"},
                                                      {"record.json", "{}\n"}};
  std::string err;
  ASSERT_TRUE(tools::write_record_folder(dir, files, &err)) << err;
  for (const auto& f : files) EXPECT_EQ(read_file(dir / f.name), f.bytes);
  EXPECT_TRUE(hidden_entries(dir).empty());

  fs::remove(dir / "qm_velardEW");
  // A folder now sits where the EW file goes. The write must fail, name that file, and leave the
  // NS file in the folder with its bytes.
  fs::create_directory(dir / "qm_velardEW");
  EXPECT_FALSE(tools::write_record_folder(dir, files, &err));
  EXPECT_NE(err.find("qm_velardEW: a folder of that name is in the way"),
            std::string::npos)
      << err;
  EXPECT_EQ(read_file(dir / "qm_velardNS"), "n\n");
}

}  // namespace
}  // namespace smproc::testing
