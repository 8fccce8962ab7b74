// Tests of record input: component reads of small record files through the
// text layer, the offset removal and the polarity negation.
#include "records/record_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "layout/record_files.h"
#include "run/run_state.h"
#include "support/child_process.h"

namespace smproc {
namespace {

namespace fs = std::filesystem;
using testing::InScratchDir;
using testing::read_file;
using testing::ScratchDir;
using testing::write_file;

// The NS file name as the run holds it: padded with blanks to 30.
std::string ns_name() {
  // Takes the first entry of kRecordFileNames, which the failure reports below show as
  // qm_velardNS; resize only appends blanks while the name is shorter than 30.
  std::string name(kRecordFileNames[0]);
  name.resize(30, ' ');
  return name;
}

// Reads the NS record file of the working directory into xr through a text
// layer whose console is empty.
ComponentCount read_ns(std::span<double> xr, std::string& head1) {
  // The samples come from the named file, not the console, so an empty console source is enough;
  // out and err gather text that no test here looks at.
  MemorySource console("");
  StringSink out, err;
  TextLayer io(console, out, err);
  return read_component(io, ns_name(), xr, head1);
}

// Lines of five values each, first, first + 1, ..., up to last.
std::string lines_of_five(int first, int last) {
  std::string text;
  for (int v = first; v <= last; ++v) {
    text += std::to_string(v);
    // (v - first) % 5 == 4 ends a line after every fifth value. For example, lines_of_five(1,
    // 1000) gives 200 full lines, and a count that is not a multiple of five leaves the last line
    // open with a trailing blank.
    text += (v - first) % 5 == 4 ? "\n" : " ";
  }
  return text;
}

// The cases show the read rules. Headers and samples skip blank lines, and each group of five
// starts on a fresh line and drops the rest of the line it ends on. nt counts complete groups
// only, and avg is the sum of the counted samples over nt.
TEST(ReadComponentTest, CountsGroupsAndFormsTheMean) {
  struct Case {
    const char* label;
    std::string file;
    int nt;
    double avg;
    std::vector<double> stored;  // xr from element 1 on; the rest is 0
    std::string head1;           // the second header item
  };
  const std::string two_headers = "Header line one\nStation 2024/01/01\n";
  std::vector<double> one_to_1000;
  for (int v = 1; v <= 1000; ++v) one_to_1000.push_back(v);
  std::vector<double> with_partial_group = one_to_1000;
  with_partial_group.insert(with_partial_group.end(), {7.5, -8, 9});

  // Two values per line, worked through: 1 2 / 3 4 / 5 fill the first group and 6 is dropped. Then
  // 7 8 / 9 10 / 11 fill the second and 12 is dropped, so nt is 10 and avg is (15 + 45) / 10 = 6.
  const Case cases[] = {
      {"200 lines of five", two_headers + lines_of_five(1, 1000), 1000, 500.5,
       one_to_1000, "Station"},
      {"last line of three values",
       two_headers + lines_of_five(1, 1000) + "7.5 -8 9\n", 1000, 500.5,
       with_partial_group, "Station"},
      {"seven values on a line",
       two_headers + "1 2 3 4 5 6 7\n8 9 10 11 12\n",
       10,
       6.5,
       {1, 2, 3, 4, 5, 8, 9, 10, 11, 12},
       "Station"},
      {"two values per line",
       two_headers + "1 2\n3 4\n5 6\n7 8\n9 10\n11 12\n",
       10,
       6.0,
       {1, 2, 3, 4, 5, 7, 8, 9, 10, 11},
       "Station"},
      {"blank lines before and between headers and data",
       "\n \t\nH1\r\n\r\n  \r\nH2 rest\r\n1,2,3,4,5\r\n\r\n\r\n6 7 8 9 "
       "10\r\n\n",
       10,
       5.5,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
       "H2"},
      {"empty second header line takes the first data line",
       "H1\n\n1 2 3 4 5\n6 7 8 9 10\n",
       5,
       8.0,
       {6, 7, 8, 9, 10},
       "1"},
      {"header only", "H1\nH2\n", 0, NAN, {}, "H2"},
      {"header only without line end", "H1\nH2", 0, NAN, {}, "H2"},
      {"last line without line end",
       two_headers + "1 2 3 4 5\n6 7 8 9 10",
       10,
       5.5,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
       "Station"},
      {"last line of seven without line end",
       two_headers + "1 2 3 4 5\n6 7 8 9 10 11 12",
       5,
       3.0,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
       "Station"},
  };
  for (const Case& c : cases) {
    InScratchDir scratch;
    write_file(kRecordFileNames[0], c.file);
    // 1100 elements leave room past the 1003 values of the longest case, and the zeros beyond
    // those values must stay untouched.
    std::vector<double> xr(1100, 0.0);
    // The read puts the first item of the second header line into head1, blank-padded to 40. For
    // example, Station is taken from Station 2024/01/01.
    std::string head1(40, ' ');
    const ComponentCount count = read_ns(xr, head1);

    EXPECT_EQ(count.nt, c.nt) << c.label;
    // A header-only file has nt 0, so its mean is 0/0, a NaN that EXPECT_EQ could never match.
    if (std::isnan(c.avg)) {
      EXPECT_TRUE(std::isnan(count.avg)) << c.label << ": " << count.avg;
    } else {
      EXPECT_EQ(count.avg, c.avg) << c.label;
    }
    std::vector<double> expected = c.stored;
    expected.resize(xr.size(), 0.0);
    EXPECT_EQ(xr, expected) << c.label;
    std::string expected_head = c.head1;
    expected_head.resize(40, ' ');
    EXPECT_EQ(head1, expected_head) << c.label;
    // Only read: the file is as it was.
    EXPECT_EQ(read_file(kRecordFileNames[0]), c.file) << c.label;
  }
}

TEST(ReadComponentTest, MoreSamplesThanTheArrayHolds) {
  InScratchDir scratch;
  // 33010 samples in quarters (exact in binary, so the sum is exact in any
  // order), then a final group of three that does not count.
  constexpr int kSamples = 33010;
  auto value = [](int j) { return (j % 97) * 0.25; };
  std::string file = "header\nheader\n";
  long long quarters = 0;
  for (int j = 1; j <= kSamples; ++j) {
    file += std::to_string(value(j));
    file += j % 5 == 0 ? "\n" : " ";
    // quarters sums the integer numerators, so the expected mean is exact; j = 98, for instance,
    // adds 1, the value 0.25. The mean covers samples past the span too.
    quarters += j % 97;
  }
  file += "1 2 3\n";
  write_file(kRecordFileNames[0], file);

  constexpr double kGuard = -777.0;
  // The span covers only the first kCapacity elements, so a write past the span would change the
  // guard values that follow it in the same buffer.
  std::vector<double> buffer(kCapacity + 20, kGuard);
  std::fill_n(buffer.begin(), kCapacity, 0.0);
  const std::span<double> xr(buffer.data(), kCapacity);
  std::string head1(40, ' ');
  const ComponentCount count = read_ns(xr, head1);

  EXPECT_EQ(count.nt, kSamples);
  EXPECT_EQ(count.avg, static_cast<double>(quarters) * 0.25 / kSamples);
  for (int j = 1; j <= kCapacity; ++j) {
    ASSERT_EQ(buffer[j - 1], value(j)) << "sample " << j;
  }
  for (std::size_t i = kCapacity; i < buffer.size(); ++i) {
    EXPECT_EQ(buffer[i], kGuard) << "element " << i + 1 << " past the span";
  }
}

TEST(ReadComponentTest, FailureReportsNameTheFile) {
  struct Case {
    const char* label;
    const char* file;  // nullptr: the file is missing
    const char* first_line;
  };
  const Case cases[] = {
      {"missing file", nullptr, "list in: end of file"},
      {"one header line", "H1\n", "list in: end of file"},
      {"letters among the samples", "H1\nH2\n1 2 abc 4 5\n",
       "invalid number: incomprehensible list input"},
  };
  for (const Case& c : cases) {
    InScratchDir scratch;
    if (c.file != nullptr) write_file(kRecordFileNames[0], c.file);
    std::vector<double> xr(10, 0.0);
    std::string head1(40, ' ');
    std::vector<std::string> lines;
    // lines stays empty when no Failure is thrown, so a read that succeeds fails the comparison
    // below.
    try {
      read_ns(xr, head1);
    } catch (const Failure& failure) {
      lines = failure.lines();
    }
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  c.first_line, "apparent state: unit 11 named qm_velardNS",
                  "last format: list io",
                  "lately reading sequential formatted external IO"}))
        << c.label;
    // A missing file is created empty and stays.
    EXPECT_EQ(read_file(kRecordFileNames[0]), c.file ? c.file : "") << c.label;
    EXPECT_TRUE(fs::exists(kRecordFileNames[0])) << c.label;
  }
}

// The mean is formed before any offset is taken. remove_offset then subtracts the first sample, 5,
// from each counted sample and returns it, turning 5 6 7 8 9 into 0 1 2 3 4 while count.avg stays
// 7.
TEST(ReadComponentTest, MeanThenOffsetOfTheFirstSample) {
  InScratchDir scratch;
  write_file(kRecordFileNames[0], "H1\nH2\n5 6 7 8 9\n");
  std::vector<double> xr(8, 0.0);
  std::string head1(40, ' ');
  const ComponentCount count = read_ns(xr, head1);
  EXPECT_EQ(count.nt, 5);
  EXPECT_EQ(count.avg, 7.0);
  EXPECT_EQ(remove_offset(xr, count.nt), 5.0);
  EXPECT_EQ(xr, (std::vector<double>{0, 1, 2, 3, 4, 0, 0, 0}));
}

// An nt of 0 or below shifts nothing yet still returns the first sample. An nt of 50 is limited to
// the seven elements, so 100 becomes 95 and 200 becomes 195.
TEST(RemoveOffsetTest, OnlySamplesOneToNt) {
  struct Case {
    int nt;
    std::vector<double> after;
  };
  const Case cases[] = {
      {5, {0, 1, 2, 3, 4, 100, 200}},  // values past nt keep their value
      {0, {5, 6, 7, 8, 9, 100, 200}},
      {-3, {5, 6, 7, 8, 9, 100, 200}},
      {50, {0, 1, 2, 3, 4, 95, 195}},  // bounded by the span
  };
  for (const Case& c : cases) {
    std::vector<double> xr = {5, 6, 7, 8, 9, 100, 200};
    EXPECT_EQ(remove_offset(xr, c.nt), 5.0) << "nt " << c.nt;
    EXPECT_EQ(xr, c.after) << "nt " << c.nt;
  }
}

// Negation stops at nt or at the end of the four-element span, whichever comes first. Elements 5
// and 6 of the buffer lie outside the span and keep their sign for every nt.
TEST(NegatePolarityTest, OnlySamplesOneToNtWithinTheSpan) {
  struct Case {
    int nt;
    std::vector<double> after;
  };
  const Case cases[] = {
      {3, {-1, -2, -3, 4, 5, 6}},
      {0, {1, 2, 3, 4, 5, 6}},
      {-1, {1, 2, 3, 4, 5, 6}},
      {10, {-1, -2, -3, -4, 5, 6}},  // the span holds only four
  };
  for (const Case& c : cases) {
    std::vector<double> buffer = {1, 2, 3, 4, 5, 6};
    negate_polarity(std::span<double>(buffer.data(), 4), c.nt);
    EXPECT_EQ(buffer, c.after) << "nt " << c.nt;
  }
}

}  // namespace
}  // namespace smproc
