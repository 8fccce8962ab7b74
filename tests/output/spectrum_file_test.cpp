// Tests of the spectrum file: the overflow-safe amplitude, the rows and the
// whole file "amp3.csv".
#include "output/spectrum_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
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

// The angular frequency step of a transform of length nf.
double dom_for(int nf) { return kTwoPi / (nf * kDt); }

// Splits records at their CR LF, keeping it.
std::vector<std::string> records_of(const std::string& text) {
  // Each record keeps its CR LF; text after the last CR LF is reported as a failure and left out.
  std::vector<std::string> records;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    records.push_back(text.substr(start, end + 2 - start));
  }
  EXPECT_EQ(start, text.size()) << "text after the last line end";
  return records;
}

// Each case is compared exactly and must stay finite, including parts near the limit of the double
// range.
TEST(AmplitudeTest, ModulusWithoutOverflow) {
  const double big = 1e300;
  struct Case {
    Complex z;
    double expected;
  };
  const Case cases[] = {
      {{3, 4}, 5},
      {{-4, -3}, 5},
      {{0, 0}, 0},
      {{0, -2.5}, 2.5},
      {{big, big}, big * std::sqrt(2.0)},  // re² would overflow
      {{-big, -big}, big * std::sqrt(2.0)},
      {{1e20, 1}, 1e20},  // b + s == b: b itself
      {{1, 1e-300}, 1},
  };
  for (const Case& c : cases) {
    const double a = amplitude(c.z);
    EXPECT_EQ(a, c.expected) << "(" << c.z.re << ", " << c.z.im << ")";
    EXPECT_TRUE(std::isfinite(a));
  }
}

// Element 0 of each array, {9, 9}, belongs to no written bin, so it never shows. Worked values:
// |3+4i| = 5 gives 0.5000E+01, and |1e300+1e300i| ≈ 1.414e300 needs a three-digit exponent, so the
// E is dropped: 0.1414+301.
TEST(SpectrumRowsTest, SmallestTransform) {
  // nf = 4: nom = 3, rows for bins 2 and 3 at 25 and 50 Hz.
  const std::vector<Complex> ns = {{9, 9}, {3, 4}, {0, -0.5}};
  const std::vector<Complex> ew = {{9, 9}, {0, 0}, {1e300, 1e300}};
  const std::vector<Complex> ud = {{9, 9}, {-0.0123456, 0}, {123.456, 0}};
  std::string out;
  append_spectrum_rows(out, {ns, ew, ud}, dom_for(4), 2, 3);
  EXPECT_EQ(out,
            " 25.0000,  0.5000E+01,  0.0000E+00,  0.1235E-01,\r\n"
            " 50.0000,  0.5000E+00,  0.1414+301,  0.1235E+03,\r\n");
}

TEST(SpectrumRowsTest, FirstRowOf4096) {
  const std::vector<Complex> ns = {{}, {0.0123456, 0}};
  const std::vector<Complex> ew = {{}, {0, 0}};
  const std::vector<Complex> ud = {{}, {0, 0.5}};
  std::string out;
  append_spectrum_rows(out, {ns, ew, ud}, dom_for(4096), 2, 2);
  EXPECT_EQ(out, "  0.0244,  0.1235E-01,  0.0000E+00,  0.5000E+00,\r\n");
}

TEST(SpectrumRowsTest, EveryRowIs48CharactersUpTo50Hz) {
  constexpr int kNf = 4096;
  constexpr int kNom = kNf / 2 + 1;
  std::vector<Complex> ns(kNom), ew(kNom), ud(kNom);
  for (int q = 0; q < kNom; ++q) {
    // Magnitudes from 1e-150 to 1e149, zeros and negative parts.
    const double scale = std::pow(10.0, q % 300 - 150);
    ns[q] = {scale, -scale};
    ew[q] = {q % 7 == 0 ? 0.0 : -scale * 3, 0};
    ud[q] = {0, scale * (q % 2 == 0 ? 9.99996 : -1)};
  }
  std::string out;
  append_spectrum_rows(out, {ns, ew, ud}, dom_for(kNf), 2, kNom);
  const std::vector<std::string> rows = records_of(out);
  ASSERT_EQ(rows.size(), 2048u);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    ASSERT_EQ(rows[r].size(), 50u) << "row " << r << ": " << rows[r];
    ASSERT_EQ(rows[r].substr(48), "\r\n") << "row " << r;
    ASSERT_EQ(rows[r][47], ',') << "row " << r << ": " << rows[r];
  }
  EXPECT_EQ(rows.back().substr(0, 9), " 50.0000,");
}

TEST(SpectrumRowsTest, LastRowIsAt50HzForEveryLength) {
  const std::vector<Complex> zeros(32768 / 2 + 1);
  // Writing only bin nom, which is nf/2 + 1, must give 50 Hz for every power of two from 4 to
  // 32768.
  for (int nf = 4; nf <= 32768; nf *= 2) {
    const int nom = nf / 2 + 1;
    std::string out;
    append_spectrum_rows(out, {zeros, zeros, zeros}, dom_for(nf), nom, nom);
    EXPECT_EQ(out, " 50.0000,  0.0000E+00,  0.0000E+00,  0.0000E+00,\r\n")
        << "nf " << nf;
  }
}

TEST(WriteSpectrumFileTest, ReplacesLongerFileWithHeadingAndRows) {
  InScratchDir scratch;
  // An older and longer file of 5000 '#' must leave nothing behind, so the file is truncated and
  // not just written over.
  write_file("amp3.csv", std::string(5000, '#'));
  const std::vector<Complex> ns = {{1, 1}, {3, 4}, {0, 0}};
  const std::vector<Complex> ew = {{1, 1}, {0, 0}, {0, 0}};
  const std::vector<Complex> ud = {{1, 1}, {0, 0}, {0, 2}};
  const ConstSpectrumSpans fx{ns, ew, ud};
  MemorySource console("");
  StringSink out, err;
  {
    TextLayer io(console, out, err);
    // The three reals after "frequency(Hz)" are list-style real items, as render_real_item gives
    // them for 1.5, -2.25 and 0.0.
    write_spectrum_file(io, fx, 3, dom_for(4), {1.5, -2.25, 0.0});
  }
  EXPECT_EQ(read_file("amp3.csv"),
            " frequency(Hz),  1.5, -2.25,  0.\r\n"
            " 25.0000,  0.5000E+01,  0.0000E+00,  0.0000E+00,\r\n"
            " 50.0000,  0.0000E+00,  0.0000E+00,  0.2000E+01,\r\n");
  // Writing the file prints nothing to the console.
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(err.text(), "");
}

}  // namespace
}  // namespace smproc
