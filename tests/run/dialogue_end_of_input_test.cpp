// The end of the console input at every question of the dialogue in turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child_process.h"

namespace smproc::testing {
namespace {

// Every question asked, one answer a line: polarity yes and the three
// per-component answers, the band-pass with its corners, integration, a
// window with start and duration, the skip number, the file name, and the
// final line.
const std::vector<std::string> kAnswers = {
    "1",    "1",    "0", "1",        "1", "0.1 0.2 20 25", "1", "1",
    "0.01", "0.05", "0", "wave.csv", ""};

constexpr const char* kListInEnd =
    "list in: end of file\r\n"
    "apparent state: unit 5 (unnamed)\r\n"
    "last format: list io\r\n"
    "lately reading sequential formatted external IO\r\n";

constexpr const char* kNameFieldEnd =
    "fmt: end of file\r\n"
    "apparent state: unit 5 (unnamed)\r\n"
    "last format: (A30)\r\n"
    "lately reading sequential formatted external IO\r\n";

void write_records(const ScratchDir& dir) {
  for (const char* name : {"qm_velardNS", "qm_velardEW", "qm_velardUD"}) {
    write_file(dir.path() / name, "h\nh\n1 2 3 4 5\n6 7 8 9 10\n");
  }
}

TEST(DialogueEndOfInputTest, EveryQuestionReportsTheEnd) {
  for (std::size_t given = 0; given + 1 < kAnswers.size(); ++given) {
    ScratchDir dir;
    write_records(dir);
    ChildSetup options;
    options.cwd = dir.path();
    for (std::size_t i = 0; i < given; ++i)
      options.stdin_text += kAnswers[i] + "\n";
    const ChildResult result = run_child(smproc_binary(), options);
    const bool at_name = given == kAnswers.size() - 2;
    EXPECT_EQ(result.how_ended(), "signal 6") << given << " answers";
    EXPECT_EQ(result.err, at_name ? kNameFieldEnd : kListInEnd)
        << given << " answers";
    // amp3.csv exists once the integration question has been answered.
    EXPECT_EQ(std::filesystem::exists(dir.path() / "amp3.csv"), given >= 7)
        << given << " answers";
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "wave.csv"))
        << given << " answers";
  }
}

TEST(DialogueEndOfInputTest, FinalLineMayBeMissingOrPartial) {
  // The last line read may be absent, or lack its line end: both stop the
  // run normally with both files complete.
  for (const std::string tail : {"", "\n", "anything"}) {
    ScratchDir dir;
    write_records(dir);
    ChildSetup options;
    options.cwd = dir.path();
    for (std::size_t i = 0; i + 1 < kAnswers.size(); ++i) {
      options.stdin_text += kAnswers[i] + "\n";
    }
    options.stdin_text += tail;
    const ChildResult result = run_child(smproc_binary(), options);
    EXPECT_EQ(result.how_ended(), "exit 0") << "tail [" << tail << "]";
    EXPECT_EQ(result.err, "") << "tail [" << tail << "]";
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "wave.csv"));
  }
}

TEST(DialogueEndOfInputTest, CornersCutShortReportTheEnd) {
  ScratchDir dir;
  write_records(dir);
  ChildSetup options;
  options.cwd = dir.path();
  options.stdin_text = "0\n1\n0.1 0.2\n20";  // the fourth corner never comes
  const ChildResult result = run_child(smproc_binary(), options);
  EXPECT_EQ(result.how_ended(), "signal 6");
  EXPECT_EQ(result.err, kListInEnd);
}

}  // namespace
}  // namespace smproc::testing
