// Tests of the time window, the row stride and the waveform file.
#include "output/waveform_file.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "layout/record_files.h"
#include "support/child_process.h"

namespace smproc {
namespace {

namespace fs = std::filesystem;
using testing::InScratchDir;
using testing::read_file;
using testing::ScratchDir;
using testing::write_file;

constexpr double kInf = std::numeric_limits<double>::infinity();

// Three components of n samples: component k (1..3) holds 100·k + i at
// index i (1-based).
struct Waveforms {
  // Each sample shows its component and index: 203 is component 2, sample 3. This way a row shows
  // which samples it came from.
  explicit Waveforms(int n) {
    for (int k = 0; k < kComponents; ++k) {
      for (int i = 1; i <= n; ++i) x[k].push_back(100.0 * (k + 1) + i);
    }
  }
  ConstSampleSpans spans() const { return {x[0], x[1], x[2]}; }
  std::array<std::vector<double>, kComponents> x;
};

// The row of 1-based index i of w, rendered independently with printf.
std::string expected_row(const Waveforms& w, int i) {
  // printf renders the same F8.3 and F12.4 layout, but it agrees with the row writer only for
  // values that fit their fields, and the test data keep to those.
  char row[64];
  std::snprintf(row, sizeof row, "%8.3f,%12.4f,%12.4f,%12.4f,\r\n",
                (i - 1) * kDt, w.x[0][i - 1], w.x[1][i - 1], w.x[2][i - 1]);
  return row;
}

TEST(WindowTest, StartAndLengthTruncateTowardZero) {
  struct Case {
    double seconds;
    int start;   // window_start
    int length;  // window_length
  };
  // The start is seconds/dt truncated toward zero and the length is start + 1, both saturating at
  // the int range. For example, 1.0 s gives 100.0000022, so 100 and 101, and -0.01 s gives -1 and
  // 0. ±1e300 and ±infinity clamp to INT_MAX or INT_MIN, and a length of INT_MAX stays INT_MAX.
  const Case cases[] = {
      {1.0, 100, 101},  // 1.0 / dt = 100.00000223517424
      {10.0, 1000, 1001},
      {-0.5, -50, -49},
      {0.005, 0, 1},
      {-0.005, 0, 1},
      {0.0, 0, 1},
      {-0.01, -1, 0},
      {1e300, INT_MAX, INT_MAX},
      {-1e300, INT_MIN, INT_MIN + 1},
      {kInf, INT_MAX, INT_MAX},
      {-kInf, INT_MIN, INT_MIN + 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(window_start(c.seconds, kDt), c.start) << c.seconds << " s";
    EXPECT_EQ(window_length(c.seconds, kDt), c.length) << c.seconds << " s";
  }
}

TEST(CutWindowTest, SamplesZerosAndCapacity) {
  // Sample arrays of 8 elements; output arrays of capacity 6.
  constexpr double kOld = -1.0;  // what the output arrays held before
  struct Case {
    int nstime;
    int ndur;
    int nt;                        // the returned count
    std::vector<double> ns_after;  // x1 afterwards (x2, x3 alike, + 100, 200)
  };
  // nstime counts the samples skipped before the window: nstime 2 with ndur 3 takes samples 3 to 5
  // (103, 104, 105). Positions before the first sample or past the eighth are zero. An ndur beyond
  // the capacity of 6 is cut to 6, and a non-positive ndur is returned as it is, with nothing
  // written.
  const Case cases[] = {
      {2, 3, 3, {103, 104, 105, kOld, kOld, kOld}},
      {-2, 4, 4, {0, 0, 101, 102, kOld, kOld}},
      {6, 4, 4, {107, 108, 0, 0, kOld, kOld}},     // past the sample arrays
      {0, 20, 6, {101, 102, 103, 104, 105, 106}},  // clipped to capacity
      {0, 1, 1, {101, kOld, kOld, kOld, kOld, kOld}},
      {0, 0, 0, {kOld, kOld, kOld, kOld, kOld, kOld}},
      {3, -5, -5, {kOld, kOld, kOld, kOld, kOld, kOld}},
      {INT_MAX, 2, 2, {0, 0, kOld, kOld, kOld, kOld}},
      {INT_MIN, 2, 2, {0, 0, kOld, kOld, kOld, kOld}},
  };
  const Waveforms xr(8);
  for (const Case& c : cases) {
    std::array<std::vector<double>, kComponents> x;
    x.fill(std::vector<double>(6, kOld));
    const int nt = cut_window(c.nstime, c.ndur, xr.spans(), {x[0], x[1], x[2]});
    EXPECT_EQ(nt, c.nt) << "nstime " << c.nstime << ", ndur " << c.ndur;
    for (int k = 0; k < kComponents; ++k) {
      std::vector<double> expected = c.ns_after;
      for (std::size_t i = 0; i < expected.size(); ++i) {
        // Only sample values are shifted per component; the zeros and kOld entries are the same in
        // all three.
        if (expected[i] > 0) expected[i] += 100.0 * k;
      }
      EXPECT_EQ(x[k], expected) << "component " << k + 1 << ", nstime "
                                << c.nstime << ", ndur " << c.ndur;
    }
  }
}

TEST(StrideTest, StrideForSkip) {
  // The stride is skip + 1 and at least 1, and INT_MAX does not overflow.
  const int cases[][2] = {{0, 1},
                          {1, 2},
                          {2, 3},
                          {-1, 1},
                          {-5, 1},
                          {INT_MIN, 1},
                          {INT_MAX, INT_MAX}};
  for (const auto& c : cases) {
    EXPECT_EQ(stride_for_skip(c[0]), c[1]) << "skip " << c[0];
  }
}

TEST(StrideTest, RowCount) {
  // The row count is ceil(nt / stride), and zero when nt <= 0: nt 10 with stride 3 writes samples
  // 1, 4, 7 and 10.
  const int cases[][3] = {
      // nt, stride, rows
      {10, 3, 4},
      {9, 2, 5},
      {10, 1, 10},
      {1, 1, 1},
      {1, 5, 1},
      {0, 1, 0},
      {-1, 1, 0},
      {-7, 3, 0},
      {INT_MAX, 1, INT_MAX},
      {INT_MAX, INT_MAX, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(row_count(c[0], c[1]), c[2])
        << "nt " << c[0] << ", stride " << c[1];
  }
}

TEST(WaveformRowsTest, RowsAtTheStride) {
  struct Case {
    int nt;
    int skip;
    std::vector<int> indices;
  };
  const Case cases[] = {
      {10, 2, {1, 4, 7, 10}},
      {9, 1, {1, 3, 5, 7, 9}},
      {3, 0, {1, 2, 3}},
      {0, 0, {}},
  };
  const Waveforms x(10);
  for (const Case& c : cases) {
    const int stride = stride_for_skip(c.skip);
    std::string out;
    // The arguments after dt are the 1-based first sample, the stride and the row count.
    append_waveform_rows(out, x.spans(), kDt, 1, stride,
                         row_count(c.nt, stride));
    std::string expected;
    for (int i : c.indices) expected += expected_row(x, i);
    EXPECT_EQ(out, expected) << "nt " << c.nt << ", skip " << c.skip;
  }
}

TEST(WaveformRowsTest, TimesAndValuesAsWritten) {
  Waveforms x(51);
  x.x[0][50] = -1.2345;
  x.x[1][50] = -0.00001;
  x.x[2][50] = 12.3456;
  x.x[0][3] = 12345678.9;  // too wide for F12.4
  x.x[1][3] = -999999.99994;
  x.x[2][3] = -0.0;
  std::string out;
  // Each call writes one row starting at the given sample: sample 51 at time 0.500 and sample 4 at
  // 0.030.
  append_waveform_rows(out, x.spans(), kDt, 51, 1, 1);
  append_waveform_rows(out, x.spans(), kDt, 4, 1, 1);
  // These rows are written out literally rather than made by expected_row. -0.00001 and -0.0 both
  // print as 0.0000 with no sign, 12345678.9 fills F12.4 with twelve asterisks, and -999999.99994
  // rounds to exactly twelve characters.
  EXPECT_EQ(out,
            "   0.500,     -1.2345,      0.0000,     12.3456,\r\n"
            "   0.030,************,-999999.9999,      0.0000,\r\n");
}

TEST(WriteWaveformFileTest, ReplacesLongerFile) {
  struct Case {
    int nt;
    int stride;
    std::vector<int> indices;
  };
  const Case cases[] = {
      {3, 1, {1, 2, 3}},
      {5, 2, {1, 3, 5}},
      {0, 1, {}},
      {-4, 1, {}},
  };
  const Waveforms x(5);
  for (const Case& c : cases) {
    InScratchDir scratch;
    write_file("wave.csv", std::string(3000, '#') + "\r\n");
    MemorySource console("");
    StringSink out, err;
    {
      TextLayer io(console, out, err);
      // The name is passed with trailing blanks, yet the file is written as "wave.csv". An nt of 0
      // or below leaves only the heading, and each case replaces a longer file that is already
      // there.
      write_waveform_file(io, "wave.csv                      ", x.spans(), c.nt,
                          c.stride, kDt);
    }
    std::string expected = " time(s),NS,EW,UD\r\n";
    for (int i : c.indices) expected += expected_row(x, i);
    EXPECT_EQ(read_file("wave.csv"), expected) << "nt " << c.nt;
  }
}

}  // namespace
}  // namespace smproc
