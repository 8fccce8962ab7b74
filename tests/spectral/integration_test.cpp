/*
 * Tests apply_operator_to_bin, which for nit 1 divides a bin by iω, for 2 by −ω², and for 3
 * multiplies it by iω, leaving it unchanged for any other nit. It also tests
 * integrate_or_differentiate, which applies that operator to bins 2..nom of all three spectra at ω
 * = (q−1)·dom. Bin 1 (ω = 0) and the bins above nom are never touched.
 */
#include "spectral/integration.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

namespace smproc {
namespace {

TEST(ApplyOperatorToBinTest, ThreeAtOmegaTwo) {
  struct Case {
    int nit;
    Complex expected;
  };
  const Case cases[] = {
      {1, {2, -1.5}},    // (3 + 4i) / 2i
      {2, {-0.75, -1}},  // (3 + 4i) / -4
      {3, {-8, 6}},      // (3 + 4i) · 2i
      {0, {3, 4}},      {4, {3, 4}}, {-1, {3, 4}},
  };
  for (const Case& c : cases) {
    const Complex result = apply_operator_to_bin(c.nit, {3, 4}, 2);
    EXPECT_EQ(result.re, c.expected.re) << "nit = " << c.nit;
    EXPECT_EQ(result.im, c.expected.im) << "nit = " << c.nit;
  }
}

TEST(ApplyOperatorToBinTest, DifferentiationKeepsTheZeroTerms) {
  // 0·re with an infinite real part is not a number; a plain -omega·im
  // would hide that.
  const double inf = std::numeric_limits<double>::infinity();
  // Multiplying by iω gives re = 0·inf − 2·1 = NaN and im = 2·inf = inf.
  const Complex result = apply_operator_to_bin(3, {inf, 1}, 2);
  EXPECT_TRUE(std::isnan(result.re));
  EXPECT_EQ(result.im, inf);
}

// nom is nf/2 + 1, so bin q (1-based) sits at ω = (q−1)·2: bin 2 at 2 and the folding bin 5 at 8.
constexpr int kNf = 8;
constexpr int kNom = 5;
constexpr double kDom = 2.0;

// Spectra with (3, 4) in bin 2 (omega 2), a real folding bin (5, 0) at
// omega 8, odd values elsewhere, including a not-a-number in bin 1.
std::array<std::vector<Complex>, kComponents> make_spectra() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The NaN in bin 1 would spread if the ω = 0 bin were ever divided.
  std::vector<Complex> bins = {{nan, -0.0}, {3, 4}, {-1, 0.5}, {7, -2},
                               {5, 0},      {9, 9}, {-0.0, 1}, {2, -3}};
  return {bins, bins, bins};
}

TEST(IntegrateOrDifferentiateTest, BinsTwoToNomAtTheirOmega) {
  struct Case {
    int nit;
    Complex bin2;     // (3, 4) at omega 2
    Complex folding;  // (5, 0) at omega 8
  };
  // Each folding value is (5, 0) at ω = 8: 5/8i = (0, −0.625), 5/(−64) = −0.078125, 5·8i = (0,
  // 40).
  const Case cases[] = {
      {1, {2, -1.5}, {0, -0.625}},
      {2, {-0.75, -1}, {-0.078125, 0}},
      {3, {-8, 6}, {0, 40}},
  };
  for (const Case& c : cases) {
    auto fx = make_spectra();
    const auto before = fx;
    integrate_or_differentiate(c.nit, kNom, kDom, {fx[0], fx[1], fx[2]});
    for (std::size_t k = 0; k < kComponents; ++k) {
      // memcmp compares the bits because bin 1 holds a NaN, which never compares equal.
      EXPECT_EQ(std::memcmp(&fx[k][0], &before[k][0], sizeof(Complex)), 0)
          << "bin 1 changed, nit = " << c.nit;
      EXPECT_EQ(fx[k][1].re, c.bin2.re) << "nit = " << c.nit;
      EXPECT_EQ(fx[k][1].im, c.bin2.im) << "nit = " << c.nit;
      EXPECT_EQ(fx[k][4].re, c.folding.re) << "nit = " << c.nit;
      EXPECT_EQ(fx[k][4].im, c.folding.im) << "nit = " << c.nit;
      EXPECT_EQ(std::memcmp(&fx[k][kNom], &before[k][kNom],
                            sizeof(Complex) * (kNf - kNom)),
                0)
          << "bins above nom changed, nit = " << c.nit;
    }
  }
}

TEST(IntegrateOrDifferentiateTest, OtherAnswersChangeNothing) {
  // Only nit 1 to 3 select an operator, so every bin must keep its exact bits.
  for (const int nit : {0, 4, -1}) {
    auto fx = make_spectra();
    const auto before = fx;
    integrate_or_differentiate(nit, kNom, kDom, {fx[0], fx[1], fx[2]});
    for (std::size_t k = 0; k < kComponents; ++k) {
      EXPECT_EQ(
          std::memcmp(fx[k].data(), before[k].data(), sizeof(Complex) * kNf), 0)
          << "nit = " << nit;
    }
  }
}

}  // namespace
}  // namespace smproc
