/*
 * Checks the program's usage text: it must name the record files, the spectrum file and the
 * sampling facts, list the console questions in the order they are asked, and give every exit
 * status. It also runs the built program with "--help" and "-h" and expects exit 0, exactly the
 * usage text on standard output and nothing on standard error.
 */
#include "run/usage.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/child_process.h"

namespace smproc {
namespace {

using testing::ChildSetup;
using testing::run_child;
using testing::ScratchDir;
using testing::smproc_binary;

TEST(UsageTest, NamesWhatTheProgramReadsAndWrites) {
  const std::string_view usage = usage_text();
  for (const char* fact :
       {"qm_velardNS", "qm_velardEW", "qm_velardUD", "amp3.csv", "0.01 s",
        "100 Hz", "32768", "docs/when-a-run-fails.md"}) {
    EXPECT_NE(usage.find(fact), std::string_view::npos) << fact;
  }
  EXPECT_TRUE(usage.ends_with("\n"));
}

// Each question as it begins on the console, in the order it is asked.
TEST(UsageTest, ListsTheQuestionsInTheirOrder) {
  const std::string_view usage = usage_text();
  std::size_t at = 0;
  for (const char* question :
       {"Change +/-? (YES=1)", "Change from + to - of FILE 1",
        "Band Pass Filter? (YES=1)", "ENTER fL1<fL2<fH1<fH2 (Hz)",
        "Integration/Differentiation", "Cutting data? (No=0,Yes=1)",
        "Enter Starting Time (sec)", "Enter Duration (sec)",
        "Skip Data (no=0; yes=skip number)?",
        "Enter output file name of waveform"}) {
    // The search starts where the previous question was found, so a question that appears only
    // before its predecessor fails here.
    const std::size_t found = usage.find(question, at);
    ASSERT_NE(found, std::string_view::npos) << question << " after " << at;
    at = found;
  }
}

TEST(UsageTest, GivesEveryExitStatus) {
  const std::string_view usage = usage_text();
  const std::size_t exits = usage.find("Exit status:");
  ASSERT_NE(exits, std::string_view::npos);
  // Each status is searched for only after "Exit status:"; the leading newline and indent keep "\n
  // 1 " from matching inside "134".
  for (const char* status :
       {"\n  0 ", "\n  1 ", "\n  2 ", "\n  3 ", "NT>2**15", "SIGABRT", "134"}) {
    EXPECT_NE(usage.find(status, exits), std::string_view::npos) << status;
  }
}

TEST(UsageTest, HelpAndHPrintItAndNothingElse) {
  for (const char* arg : {"--help", "-h"}) {
    ScratchDir dir;
    ChildSetup options;
    options.cwd = dir.path();
    options.argv = {arg};
    const auto result = run_child(smproc_binary(), options);
    EXPECT_EQ(result.how_ended(), "exit 0") << arg;
    EXPECT_EQ(result.out, usage_text()) << arg;
    EXPECT_EQ(result.err, "") << arg;
  }
  EXPECT_TRUE(asks_for_usage("--help"));
  EXPECT_TRUE(asks_for_usage("-h"));
  // Near spellings of the two accepted arguments must be refused.
  EXPECT_FALSE(asks_for_usage("-help"));
  EXPECT_FALSE(asks_for_usage("--h"));
}

}  // namespace
}  // namespace smproc
