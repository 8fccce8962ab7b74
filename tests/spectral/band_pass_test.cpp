#include "spectral/band_pass.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace smproc {
namespace {

TEST(BandPassGainTest, TrapezoidInRadiansPerSecond) {
  struct Case {
    const char* name;
    double omega;
    std::array<double, 4> om;  // oml1, oml2, omh1, omh2
    bool stop;
    double edge;
  };
  const std::array<double, 4> ordered = {1, 3, 5, 9};
  const std::array<double, 4> overlapping = {1, 6, 3, 8};
  const std::array<double, 4> equal_pairs = {2, 2, 6, 6};
  // In a stop band the gain is 0 whatever `edge` holds; `edge` is still the
  // edges' value there, negative below the lower stop corner and above the
  // upper one.
  const Case cases[] = {
      {"below lower stop", 0, ordered, true, -0.5},
      {"at lower stop", 1, ordered, true, 0},
      {"rising edge", 2, ordered, false, 0.5},
      {"at lower pass", 3, ordered, false, 1},
      {"pass band", 4, ordered, false, 1},
      {"at upper pass", 5, ordered, false, 1},
      {"falling edge", 7, ordered, false, 0.5},
      {"falling edge low", 8, ordered, false, 0.25},
      {"at upper stop", 9, ordered, true, 0},
      {"above upper stop", 10, ordered, true, -0.25},
      {"overlap: rising only", 2, overlapping, false, 0.2},
      {"overlap: falling wins", 4, overlapping, false, 0.8},
      {"overlap: falling only", 7, overlapping, false, 0.2},
      {"equal pairs: below", 1, equal_pairs, true, 0},
      {"equal pairs: at lower", 2, equal_pairs, true, 1},
      {"equal pairs: inside", 3, equal_pairs, false, 1},
      {"equal pairs: at upper", 6, equal_pairs, true, 1},
      {"equal pairs: above", 7, equal_pairs, true, 0},
  };
  for (const Case& c : cases) {
    const BinGain g =
        band_pass_gain(c.omega, c.om[0], c.om[1], c.om[2], c.om[3]);
    EXPECT_EQ(g.stop, c.stop) << c.name;
    EXPECT_DOUBLE_EQ(g.edge, c.edge) << c.name;
  }
}

// Three spectra whose bins hold (1, 1), (-1, 2) and (0.5, -4): a gain g
// turns them into (g, g), (-g, 2g) and (g/2, -4g) without rounding.
struct Spectra {
  static constexpr std::array<Complex, kComponents> kValue = {
      Complex{1, 1}, Complex{-1, 2}, Complex{0.5, -4}};
  std::array<std::vector<Complex>, kComponents> fx;

  explicit Spectra(int nf) {
    for (std::size_t c = 0; c < kComponents; ++c) {
      fx[c].assign(static_cast<std::size_t>(nf), kValue[c]);
    }
  }
  SpectrumSpans spans() { return {fx[0], fx[1], fx[2]}; }

  // Checks bin q (1-based) of every spectrum against gain g exactly.
  void expect_gain(int q, double g) const {
    const std::size_t e = static_cast<std::size_t>(q - 1);
    for (std::size_t c = 0; c < kComponents; ++c) {
      EXPECT_EQ(fx[c][e].re, g * kValue[c].re)
          << "component " << c << " bin " << q;
      EXPECT_EQ(fx[c][e].im, g * kValue[c].im)
          << "component " << c << " bin " << q;
    }
  }
};

constexpr int kNf = 4096;
constexpr int kNom = 2049;
constexpr double kDom = 0.15339808221289403;  // kTwoPi / (4096·dt)

TEST(BandPassTest, WorkedExampleWithNf4096) {
  Spectra spectra(kNf);
  band_pass({0.1, 0.2, 20, 25}, kNom, kDom, spectra.spans());
  for (int q = 1; q <= 5; ++q) spectra.expect_gain(q, 0);
  spectra.expect_gain(6, 0.2207031522848415);
  for (int q = 10; q <= 820; ++q) spectra.expect_gain(q, 1);
  spectra.expect_gain(1000, 0.12207020346977257);
  for (int q = 1025; q <= kNom; ++q) spectra.expect_gain(q, 0);
  for (int q = kNom + 1; q <= kNf; ++q) spectra.expect_gain(q, 1);
  for (const int q : {7, 8, 9, 821, 900, 1024}) {
    const double g = spectra.fx[0][static_cast<std::size_t>(q - 1)].re;
    EXPECT_GT(g, 0.0) << "edge bin " << q;
    EXPECT_LT(g, 1.0) << "edge bin " << q;
    spectra.expect_gain(q, g);
  }
}

TEST(BandPassTest, CornersAboveFoldingFrequencyLeaveTheTopAlone) {
  Spectra spectra(kNf);
  band_pass({0.1, 0.2, 60, 70}, kNom, kDom, spectra.spans());
  for (int q = 1; q <= 5; ++q) spectra.expect_gain(q, 0);
  for (int q = 10; q <= kNom; ++q) spectra.expect_gain(q, 1);
}

TEST(BandPassTest, BinsExactlyAtCorners) {
  // With dom = kTwoPi, bin q sits at (q-1) Hz, exactly on integer corners.
  Spectra spectra(16);
  band_pass({2, 4, 6, 8}, 11, kTwoPi, spectra.spans());
  for (const int q : {1, 2, 3}) spectra.expect_gain(q, 0);    // 3: at fl1
  for (const int q : {5, 6, 7}) spectra.expect_gain(q, 1);    // at fl2 .. fh1
  for (const int q : {9, 10, 11}) spectra.expect_gain(q, 0);  // 9: at fh2
  // Mid-edge gains are 1/2 up to the rounding of 3·kTwoPi or 7·kTwoPi (half
  // an ulp of 44, 3.6e-15) over the edge width 2·kTwoPi.
  EXPECT_NEAR(spectra.fx[0][3].re, 0.5, 4e-16);
  EXPECT_NEAR(spectra.fx[0][7].re, 0.5, 4e-16);
}

TEST(BandPassTest, EqualCornerPairsAreSharpEdgesNotNaN) {
  Spectra spectra(16);
  band_pass({2, 2, 5, 5}, 9, kTwoPi, spectra.spans());
  for (std::size_t c = 0; c < kComponents; ++c) {
    for (std::size_t e = 0; e < 16; ++e) {
      EXPECT_TRUE(std::isfinite(spectra.fx[c][e].re)) << c << " " << e;
      EXPECT_TRUE(std::isfinite(spectra.fx[c][e].im)) << c << " " << e;
    }
  }
  for (const int q : {1, 2, 3}) spectra.expect_gain(q, 0);
  for (const int q : {4, 5}) spectra.expect_gain(q, 1);
  for (const int q : {6, 7, 8, 9}) spectra.expect_gain(q, 0);
}

TEST(BandPassTest, StopBandBinsAreClearedThenMultiplied) {
  // With dom = kTwoPi, bin q sits at (q-1) Hz; corners 2, 4, 6, 8 Hz. Every
  // bin starts as (inf, NaN): a stop-band bin is cleared first, so only the
  // sign of its edge value shows, as the sign of the real part (im is
  // edge·0 + 0·0, a positive zero).
  const double kInf = std::numeric_limits<double>::infinity();
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  std::array<std::vector<Complex>, kComponents> fx;
  for (std::vector<Complex>& spectrum : fx) {
    spectrum.assign(16, Complex{kInf, kNaN});
  }
  band_pass({2, 4, 6, 8}, 11, kTwoPi, {fx[0], fx[1], fx[2]});
  struct Case {
    int q;
    bool negative_re;  // the edge value is negative
  };
  const Case cases[] = {{1, true},  {2, true},  {3, false},
                        {9, false}, {10, true}, {11, true}};
  for (const Case& c : cases) {
    for (std::size_t k = 0; k < kComponents; ++k) {
      const Complex bin = fx[k][static_cast<std::size_t>(c.q - 1)];
      EXPECT_EQ(bin.re, 0.0) << "bin " << c.q;
      EXPECT_EQ(std::signbit(bin.re), c.negative_re) << "bin " << c.q;
      EXPECT_EQ(bin.im, 0.0) << "bin " << c.q;
      EXPECT_FALSE(std::signbit(bin.im)) << "bin " << c.q;
    }
  }
}

}  // namespace
}  // namespace smproc
