/*
 * Tests choose_transform_length, which maps a sample count nt to the smallest power-of-two length
 * nf of at least 4 and its exponent if1, or to nothing past 32768. It also tests forward_spectra,
 * which transforms three components and scales them by dt, returning the frequency grid (dur, dom,
 * nom, eom). Arrays hands out the span views both calls take. The tests check the grid for each
 * length and that samples past nt count as zero without being overwritten. They also check that
 * spectrum elements past nf are left alone and that the dt scaling is a complex product.
 */
#include "spectral/forward_spectra.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

#include "layout/record_files.h"

namespace smproc {
namespace {

// Every eom is (nf/2)·(kTwoPi/(nf·dt)): the powers of two cancel exactly.
constexpr double kEom = 314.15927237200697;

TEST(ChooseTransformLengthTest, SmallestPowerOfTwoFromFour) {
  struct Case {
    int nt;
    int nf;
    int if1;
  };
  // nf is always 2^if1. For example, nt = 9 exceeds 8 and gets 16 = 2^4, while nt = 0 or 1 still
  // gets the minimum 4.
  const Case cases[] = {
      {0, 4, 2},        {1, 4, 2},          {4, 4, 2},
      {5, 8, 3},        {8, 8, 3},          {9, 16, 4},
      {6000, 8192, 13}, {16385, 32768, 15}, {32768, 32768, 15},
  };
  for (const Case& c : cases) {
    const std::optional<TransformLength> length = choose_transform_length(c.nt);
    ASSERT_TRUE(length.has_value()) << "nt = " << c.nt;
    EXPECT_EQ(length->nf, c.nf) << "nt = " << c.nt;
    EXPECT_EQ(length->if1, c.if1) << "nt = " << c.nt;
  }
}

TEST(ChooseTransformLengthTest, MoreThan32768SamplesDoNotFit) {
  EXPECT_FALSE(choose_transform_length(32769).has_value());
  EXPECT_FALSE(choose_transform_length(33000).has_value());
}

// Three components of capacity-sized arrays, as the run state holds them.
struct Arrays {
  std::array<std::vector<double>, kComponents> xr;
  std::array<std::vector<Complex>, kComponents> fx;

  explicit Arrays(std::size_t capacity) {
    for (auto& v : xr) v.assign(capacity, 0.0);
    for (auto& v : fx) v.assign(capacity, Complex{0.0, 0.0});
  }
  SampleSpans samples() { return {xr[0], xr[1], xr[2]}; }
  SpectrumSpans spectra() { return {fx[0], fx[1], fx[2]}; }
};

// dur is nf·dt, so nf = 4 gives 4·kDt = 0.03999999910593033. nom is nf/2 + 1, so 4 gives 3 and
// 8192 gives 4097.
TEST(ForwardSpectraTest, GridForEachLength) {
  struct Case {
    int nf;
    double dur;
    double dom_approx;
    int nom;
  };
  const Case cases[] = {
      {4, 0.03999999910593033, 157.0796362, 3},
      {8192, 81.91999816894531, 0.0766990411, 4097},
      {32768, 32768 * kDt, 0.0191747603, 16385},
  };
  for (const Case& c : cases) {
    Arrays arrays(static_cast<std::size_t>(c.nf));
    const FrequencyGrid grid =
        forward_spectra(0, c.nf, kDt, arrays.samples(), arrays.spectra());
    EXPECT_EQ(grid.dur, c.dur) << "nf = " << c.nf;
    // dom is checked only to a relative 1e-7 because the listed values are rounded.
    EXPECT_NEAR(grid.dom, c.dom_approx, 1e-7 * c.dom_approx) << "nf = " << c.nf;
    EXPECT_EQ(grid.nom, c.nom) << "nf = " << c.nf;
    EXPECT_EQ(grid.eom, kEom) << "nf = " << c.nf;
  }
}

TEST(ForwardSpectraTest, ImpulseGivesFlatSpectrumAndIgnoresSamplesPastNt) {
  Arrays arrays(10);
  arrays.xr[0] = {1, 0, 0, 0, 0, 99, -99, 99, 99, 99};
  arrays.xr[2] = {0, 0, 0, 0, 0, 5, 5, 5, 5, 5};
  // Elements 9 and 10 lie past nf = 8 and carry a marker that must survive.
  for (auto& v : arrays.fx) v[8] = v[9] = {-6.5, 6.5};
  forward_spectra(5, 8, kDt, arrays.samples(), arrays.spectra());
  for (std::size_t q = 0; q < 8; ++q) {
    // An impulse transforms to 1 in every bin, so each bin after scaling is kDt itself.
    EXPECT_EQ(arrays.fx[0][q].re, 0.009999999776482582) << "bin " << q + 1;
    EXPECT_EQ(arrays.fx[0][q].im, 0.0) << "bin " << q + 1;
    for (std::size_t c = 1; c < kComponents; ++c) {
      // Component 3 has nonzero samples only at positions past nt = 5, so its spectrum must be all
      // zero.
      EXPECT_EQ(arrays.fx[c][q].re, 0.0) << "component " << c << " bin " << q;
      EXPECT_EQ(arrays.fx[c][q].im, 0.0) << "component " << c << " bin " << q;
    }
  }
  for (std::size_t c = 0; c < kComponents; ++c) {
    for (std::size_t e = 8; e < 10; ++e) {
      EXPECT_EQ(arrays.fx[c][e].re, -6.5) << "element past nf " << e;
      EXPECT_EQ(arrays.fx[c][e].im, 6.5) << "element past nf " << e;
    }
  }
  EXPECT_EQ(arrays.xr[0][5], 99.0);  // the samples are only read
}

TEST(ForwardSpectraTest, ZeroAndFoldingBinsAreReal) {
  // Sums of halves are exact in any order, so bin 1 is dt times the sum.
  Arrays arrays(16);
  arrays.xr[0] = {0.5, -3, 2.5, 4, -1.5, 7, 0, 1, 9, -2, 3.5, 0, 0, 0, 0, 0};
  arrays.xr[1] = {-8, 1.5, 1.5, 0.5, 2, 0, 3, -3, 6, 1, 0, 0, 0, 0, 0, 0};
  arrays.xr[2] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
  const double sums[] = {21.0, 4.5, 10.0};
  const FrequencyGrid grid =
      forward_spectra(11, 16, kDt, arrays.samples(), arrays.spectra());
  // With nf = 16, nom is 9 and the folding bin is 0-based index 8.
  const std::size_t folding = static_cast<std::size_t>(grid.nom - 1);
  for (std::size_t c = 0; c < kComponents; ++c) {
    EXPECT_EQ(arrays.fx[c][0].re, kDt * sums[c]) << "component " << c;
    EXPECT_EQ(arrays.fx[c][0].im, 0.0) << "component " << c;
    // Both the zero bin and the folding bin of a real input must come out with exactly zero
    // imaginary parts.
    EXPECT_EQ(arrays.fx[c][folding].im, 0.0) << "component " << c;
  }
}

TEST(ForwardSpectraTest, ScalingIsAComplexProductWithDt) {
  // An infinite sample reaches both parts of every bin through the
  // product (dt, 0)·bin: the 0·inf terms give not-a-number parts.
  Arrays arrays(4);
  arrays.xr[1][0] = std::numeric_limits<double>::infinity();
  forward_spectra(1, 4, kDt, arrays.samples(), arrays.spectra());
  // Here dt·0 + 0·inf gives a NaN imaginary part.
  EXPECT_TRUE(std::isnan(arrays.fx[1][0].im));
  // The other components must not be affected by the infinite sample in component 2.
  EXPECT_EQ(arrays.fx[0][0].re, 0.0);
}

}  // namespace
}  // namespace smproc
