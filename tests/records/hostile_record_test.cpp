// Record files no recorder writes: huge lines, binary bytes, NULs, floods of
// blank lines. Each ends in a normal read or in the input-error report that
// names the file; none crashes or hangs.
#include <gtest/gtest.h>

#include <string>

#include "support/child_process.h"

namespace smproc::testing {
namespace {

constexpr const char* kAnswers = "0\n0\n0\n0\n0\nwave.csv\n\n";
constexpr const char* kGood = "h\nh\n1 2 3 4 5\n6 7 8 9 10\n";

std::string invalid_number_in(const std::string& name) {
  return "invalid number: incomprehensible list input\r\n"
         "apparent state: unit 11 named " +
         name +
         "\r\n"
         "last format: list io\r\n"
         "lately reading sequential formatted external IO\r\n";
}

struct HostileCase {
  const char* name;
  std::string ns;    // content of the NS record file
  std::string echo;  // expected NS echo line, when the run goes on
  bool refused;      // the input-error report for qm_velardNS
};

TEST(HostileRecordTest, EndsWithAReadOrTheReport) {
  const HostileCase cases[] = {
      {"a number of ten million digits on its own line",
       "h\nh\n" + std::string(10'000'000, '7') + "\n",
       " NT, DT, avg = 0  0.00999999978  NaN\r\n", false},
      {"ten megabytes of blanks before five values",
       "h\nh\n" + std::string(10'000'000, ' ') + "1 2 3 4 5\n",
       " NT, DT, avg = 5  0.00999999978  3.\r\n", false},
      {"a hundred thousand blank lines before the samples",
       "h\n" + std::string(100'000, '\n') + "h\n" + std::string(100'000, '\n') +
           "1 2 3 4 5\n",
       " NT, DT, avg = 5  0.00999999978  3.\r\n", false},
      {"a NUL inside a number", std::string("h\nh\n1\0002 3 4 5\n", 14), "",
       true},
      {"binary bytes", "h\nh\n\x01\xff\xfe\x80 2 3 4 5\n", "", true},
      {"a header line of binary bytes", "\x01\xff\xfe\nh\n1 2 3 4 5\n",
       " NT, DT, avg = 5  0.00999999978  3.\r\n", false},
  };
  for (const HostileCase& c : cases) {
    ScratchDir dir;
    write_file(dir.path() / "qm_velardNS", c.ns);
    write_file(dir.path() / "qm_velardEW", kGood);
    write_file(dir.path() / "qm_velardUD", kGood);
    ChildSetup options;
    options.cwd = dir.path();
    options.stdin_text = kAnswers;
    const ChildResult result = run_child(smproc_binary(), options);
    if (c.refused) {
      EXPECT_EQ(result.how_ended(), "signal 6") << c.name;
      EXPECT_EQ(result.err, invalid_number_in("qm_velardNS")) << c.name;
    } else {
      EXPECT_EQ(result.how_ended(), "exit 0") << c.name << "\n" << result.err;
      EXPECT_NE(result.out.find(c.echo), std::string::npos) << c.name;
    }
  }
}

}  // namespace
}  // namespace smproc::testing

namespace smproc::testing {
namespace {

TEST(HostileRecordTest, MoreSamplesThanTheArraysHoldStopsTheRun) {
  // 35000 samples in every component: each file is read to its end (the
  // echo shows the whole count) without a write past the arrays, and the
  // UD count stops the run before any output file.
  std::string record = "h\nh\n";
  for (int i = 0; i < 7000; ++i) record += "1 -2 3.5 -4 5e-1\n";
  ScratchDir dir;
  for (const char* name : {"qm_velardNS", "qm_velardEW", "qm_velardUD"}) {
    write_file(dir.path() / name, record);
  }
  ChildSetup options;
  options.cwd = dir.path();
  options.stdin_text = "1\n1\n1\n1\n";
  const ChildResult result = run_child(smproc_binary(), options);
  EXPECT_EQ(result.how_ended(), "exit 3");
  const std::string echo = "\r\n NT, DT, avg = 35000  0.00999999978 -0.2\r\n";
  const std::string polarity =
      "\r\n  Change +/-? (YES=1)?? :\r\n"
      "\r\n  Change from + to - of FILE 1 ? (YES=1)?? :\r\n"
      "  Change from + to - of FILE 2 ? (YES=1)?? :\r\n"
      "  Change from + to - of FILE 3 ? (YES=1)?? :\r\n";
  EXPECT_EQ(result.out, "\r\nEnter input file of waveform data (NS)\r\n" +
                            echo + echo + echo + polarity +
                            "  NT>2**15 !!!!!\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "amp3.csv"));
}

}  // namespace
}  // namespace smproc::testing
