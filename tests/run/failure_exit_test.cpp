// Tests of how the program ends, run as a child process: the abnormal end
// after a failure report, the interrupt and termination signals, the
// orderly stop, and the command-line options that do not start a run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "layout/record_files.h"
#include "support/child_process.h"

namespace smproc {
namespace {

namespace fs = std::filesystem;
using testing::ChildResult;
using testing::ChildSetup;
using testing::read_file;
using testing::run_child;
using testing::ScratchDir;
using testing::smproc_binary;
using testing::write_file;

constexpr const char* kRecordNames[] = {"qm_velardNS", "qm_velardEW",
                                        "qm_velardUD"};

// Answers up to the file name: no polarity change, no filter, no operator,
// no window, no skip; the name "wave.csv".
constexpr const char* kAnswersToName = "0\n0\n0\n0\n0\nwave.csv\n";

// Three record files of 10 equal samples each: after the offset removal
// every processed value is exactly 0.
void write_records(const fs::path& dir) {
  for (const char* name : kRecordNames) {
    write_file(dir / name,
               "header one\r\nheader two\r\n3 3 3 3 3\r\n3 3 3 3 3\r\n");
  }
}

// The waveform file of a run on those records: heading and 10 zero rows.
std::string expected_waveform_file() {
  std::string text = " time(s),NS,EW,UD\r\n";
  for (int i = 1; i <= 10; ++i) {
    char row[64];
    std::snprintf(row, sizeof row, "%8.3f,%s,%s,%s,\r\n", (i - 1) * kDt,
                  "      0.0000", "      0.0000", "      0.0000");
    text += row;
  }
  return text;
}

// Waits (at most 20 s) until the process is asleep, blocked in its read.
void wait_until_asleep(int pid) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(20);
  const std::string stat_path = "/proc/" + std::to_string(pid) + "/stat";
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream stat(stat_path);
    std::string text((std::istreambuf_iterator<char>(stat)),
                     std::istreambuf_iterator<char>());
    const std::size_t paren = text.rfind(')');
    if (paren != std::string::npos && text.compare(paren, 3, ") S") == 0)
      return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ADD_FAILURE() << "process " << pid << " never waited";
}

TEST(AbnormalEndTest, FailureReportThenAbort) {
  struct Case {
    const char* label;
    const char* stdin_text;
    const char* first_line;
  };
  const Case cases[] = {
      {"letters for an integer", "y\n",
       "invalid number: incomprehensible list input"},
      {"decimal point in an integer", "1.5\n",
       "invalid integer: read unexpected character"},
      {"end of input at a question", "", "list in: end of file"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    write_records(dir.path());
    ChildSetup options;
    options.cwd = dir.path();
    options.stdin_text = c.stdin_text;
    const ChildResult result = run_child(smproc_binary(), options);
    EXPECT_EQ(result.how_ended(), "signal 6") << c.label;
    EXPECT_EQ(result.err,
              std::string(c.first_line) +
                  "\r\n"
                  "apparent state: unit 5 (unnamed)\r\n"
                  "last format: list io\r\n"
                  "lately reading sequential formatted external IO\r\n")
        << c.label;
    // The console output before the failure is complete.
    EXPECT_TRUE(result.out.ends_with(" Change +/-? (YES=1)?? :\r\n"))
        << c.label;
    EXPECT_FALSE(fs::exists(dir.path() / "amp3.csv")) << c.label;
  }
}

TEST(SignalTest, InterruptOrTerminationAtTheFirstQuestion) {
  struct Case {
    int signal;
    const char* message;
  };
  const Case cases[] = {{SIGINT, "Interrupt\r\n"},
                        {SIGTERM, "Killed\r\n"},
                        {SIGHUP, "Hangup\r\n"},
                        {SIGQUIT, "Quit\r\n"}};
  for (const Case& c : cases) {
    ScratchDir dir;
    write_records(dir.path());
    ChildSetup options;
    options.cwd = dir.path();
    options.close_stdin_early = true;  // the question waits for ever
    options.wait_for_output = " Change +/-? (YES=1)?? :\r\n";
    options.on_output = [&](int pid) {
      wait_until_asleep(pid);
      ::kill(pid, c.signal);
    };
    const ChildResult result = run_child(smproc_binary(), options);
    EXPECT_EQ(result.how_ended(), "exit 1") << c.message;
    EXPECT_EQ(result.err, c.message);
    EXPECT_TRUE(result.out.ends_with(" Change +/-? (YES=1)?? :\r\n"))
        << c.message;
  }
}

TEST(SignalTest, InterruptAtTheFinalReadLeavesCompleteFiles) {
  // The waveform file is missing, or exists and is longer than the new one.
  for (const bool existed : {false, true}) {
    ScratchDir dir;
    write_records(dir.path());
    const fs::path wave = dir.path() / "wave.csv";
    if (existed) write_file(wave, std::string(5000, '#') + "\r\n");
    const std::string expected = expected_waveform_file();
    ChildSetup options;
    options.cwd = dir.path();
    options.stdin_text = kAnswersToName;  // no line for the final read
    options.close_stdin_early = true;
    options.wait_for_output =
        " Enter output file name of waveform (csv format file)\r\n";
    options.on_output = [&](int pid) {
      // The name is read once the file holds what the run writes.
      const auto deadline =
          std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (read_file(wave) != expected &&
             std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      wait_until_asleep(pid);
      ::kill(pid, SIGINT);
    };
    const ChildResult result = run_child(smproc_binary(), options);
    EXPECT_EQ(result.how_ended(), "exit 1") << "existed " << existed;
    EXPECT_EQ(result.err, "Interrupt\r\n") << "existed " << existed;
    EXPECT_EQ(read_file(wave), expected) << "existed " << existed;
    EXPECT_EQ(read_file(dir.path() / "amp3.csv").substr(0, 15),
              " frequency(Hz),");
  }
}

TEST(SignalTest, InterruptEndsAWriteThatCannotProceed) {
  // The waveform file is a FIFO nobody reads: writing its 30000 rows stalls
  // once the pipe is full. An interrupt or a termination request must still
  // end the program at once.
  for (const int sig : {SIGINT, SIGTERM}) {
    ScratchDir dir;
    std::string record = "h\nh\n";
    for (int i = 0; i < 6000; ++i) record += "3 3 3 3 3\n";
    for (const char* name : kRecordNames) write_file(dir.path() / name, record);
    ASSERT_EQ(::mkfifo((dir.path() / "wave.fifo").c_str(), 0600), 0);
    ChildSetup options;
    options.cwd = dir.path();
    options.stdin_text = "0\n0\n0\n0\n0\nwave.fifo\n";
    options.close_stdin_early = true;
    options.wait_for_output =
        " Enter output file name of waveform (csv format file)\r\n";
    options.on_output = [&](int pid) {
      // Asleep after the prompt: blocked in the write (or, briefly, in the
      // read of the name; the interrupt ends either).
      wait_until_asleep(pid);
      ::kill(pid, sig);
    };
    const ChildResult result = run_child(smproc_binary(), options);
    EXPECT_EQ(result.how_ended(), "exit 1") << "signal " << sig;
    EXPECT_EQ(result.err, sig == SIGINT ? "Interrupt\r\n" : "Killed\r\n");
  }
}

TEST(OrderlyStopTest, ExitZeroAfterTheFinalLine) {
  ScratchDir dir;
  write_records(dir.path());
  write_file(dir.path() / "wave.csv", std::string(5000, '#'));
  ChildSetup options;
  options.cwd = dir.path();
  options.stdin_text = std::string(kAnswersToName) + "\n";
  const ChildResult result = run_child(smproc_binary(), options);
  EXPECT_EQ(result.how_ended(), "exit 0");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(read_file(dir.path() / "wave.csv"), expected_waveform_file());
}

TEST(CommandLineTest, OptionsStartNoRun) {
  struct Case {
    std::vector<std::string> args;
    std::string how_ended;
    std::string out_start;
  };
  const Case cases[] = {
      {{"--help"}, "exit 0", "Usage: smproc"},
      {{"-h"}, "exit 0", "Usage: smproc"},
      {{"--version"}, "exit 0", std::string("smproc ") + SMPROC_VERSION + "\n"},
      {{"--bogus"}, "exit 2", "Usage: smproc"},
      {{"wave.csv"}, "exit 2", "Usage: smproc"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    write_records(dir.path());
    ChildSetup options;
    options.cwd = dir.path();
    options.argv = c.args;
    options.stdin_text = std::string(kAnswersToName) + "\n";
    const ChildResult result = run_child(smproc_binary(), options);
    EXPECT_EQ(result.how_ended(), c.how_ended) << c.args[0];
    EXPECT_TRUE(result.out.starts_with(c.out_start))
        << c.args[0] << ": " << result.out;
    // No file was created, none changed.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      names.push_back(entry.path().filename().string());
      EXPECT_EQ(read_file(entry.path()),
                "header one\r\nheader two\r\n3 3 3 3 3\r\n3 3 3 3 3\r\n");
    }
    EXPECT_EQ(names.size(), 3u) << c.args[0];
  }
}

}  // namespace
}  // namespace smproc
