#include "spectral/fft.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

namespace smproc {
namespace {

// cos(-kPai/2): about -2.05e-10, not 0, because kPai exceeds pi.
const double kC = std::cos(-kPai / 2.0);

struct ExactCase {
  const char* name;
  int ind;
  std::vector<Complex> input;
  std::vector<Complex> expected;
};

TEST(WvfastTest, SmallLengthsExact) {
  ASSERT_NEAR(kC, -2.051e-10, 0.001e-10);
  const ExactCase cases[] = {
      {"n2 sum and difference", -1, {{3, 1}, {5, -2}}, {{8, -1}, {-2, 3}}},
      {"n4 impulse forward",
       -1,
       {{1, 0}, {0, 0}, {0, 0}, {0, 0}},
       {{1, 0}, {1, 0}, {1, 0}, {1, 0}}},
      {"n4 impulse inverse",
       +1,
       {{1, 0}, {0, 0}, {0, 0}, {0, 0}},
       {{1, 0}, {1, 0}, {1, 0}, {1, 0}}},
      {"n4 constant",
       -1,
       {{1, 0}, {1, 0}, {1, 0}, {1, 0}},
       {{4, 0}, {0, 0}, {0, 0}, {0, 0}}},
      {"n4 shifted impulse forward",
       -1,
       {{0, 0}, {1, 0}, {0, 0}, {0, 0}},
       {{1, 0}, {kC, -1}, {-1, 0}, {-kC, 1}}},
      {"n4 shifted impulse inverse",
       +1,
       {{0, 0}, {1, 0}, {0, 0}, {0, 0}},
       {{1, 0}, {kC, 1}, {-1, 0}, {-kC, -1}}},
  };
  for (const ExactCase& c : cases) {
    std::vector<Complex> a = c.input;
    wvfast(static_cast<int>(a.size()), a, c.ind);
    for (std::size_t q = 0; q < a.size(); ++q) {
      EXPECT_EQ(a[q].re, c.expected[q].re) << c.name << " bin " << q + 1;
      EXPECT_EQ(a[q].im, c.expected[q].im) << c.name << " bin " << q + 1;
    }
  }
}

TEST(WvfastTest, RampOfFourIsNotExactlyConjugateSymmetric) {
  std::vector<Complex> a = {{1, 0}, {2, 0}, {3, 0}, {4, 0}};
  wvfast(4, a, -1);
  EXPECT_EQ(a[0].re, 10.0);
  EXPECT_EQ(a[0].im, 0.0);
  EXPECT_EQ(a[2].re, -2.0);
  EXPECT_EQ(a[2].im, 0.0);
  // Twelve significant digits: half a unit in the twelfth digit.
  EXPECT_NEAR(a[1].re, -1.99999999959, 0.5e-11);
  EXPECT_NEAR(a[1].im, 2.0, 0.5e-11);
  EXPECT_NEAR(a[3].re, -2.00000000041, 0.5e-11);
  EXPECT_NEAR(a[3].im, -2.0, 0.5e-11);
  EXPECT_NE(a[1].re, a[3].re);
}

TEST(WvfastTest, ElementsPastLengthUntouched) {
  std::vector<Complex> a(12, Complex{7.5, -7.5});
  a[0] = {1, 2};
  a[5] = {-3, 4};
  wvfast(8, a, -1);
  for (std::size_t e = 8; e < a.size(); ++e) {
    EXPECT_EQ(a[e].re, 7.5) << e;
    EXPECT_EQ(a[e].im, -7.5) << e;
  }
}

TEST(WvfastTest, LengthOneOrLessLeavesDataUnchanged) {
  for (const int n : {1, 0, -4}) {
    std::vector<Complex> a = {{1, 2}, {3, 4}, {5, 6}};
    const std::vector<Complex> before = a;
    wvfast(n, a, -1);
    EXPECT_EQ(std::memcmp(a.data(), before.data(), sizeof(Complex) * a.size()),
              0)
        << "n = " << n;
  }
}

// The transform's kernel as the butterflies build it: each stage of half span
// 2^m contributes, for input bit log2(n)-1-m, the twiddle angle
// ind·kPai·(q mod 2^m)/2^m plus pi (an exact sign change) when bit m of the
// output index q is set. With exact pi in place of kPai this reduces to the
// usual ind·2·pi·q·t/n.
long double kernel_phase(int n, int t, int q, int ind) {
  const long double pai = kPai;
  const long double pi = 3.141592653589793238462643383279502884L;
  long double phase = 0.0L;
  for (int m = 0; (1 << m) < n; ++m) {
    const int input_bit = std::countr_zero(static_cast<unsigned>(n)) - 1 - m;
    if (((t >> input_bit) & 1) == 0) continue;
    const int half = 1 << m;
    phase += ind * pai * (q % half) / half;
    if ((q >> m) & 1) phase += pi;
  }
  return phase;
}

TEST(WvfastTest, MatchesDirectTransformInLongDouble) {
  constexpr int kN = 64;
  std::vector<Complex> input;
  for (int t = 0; t < kN; ++t) {
    input.push_back({std::sin(0.37 * t + 0.1), std::cos(1.3 * t) / 2});
  }
  for (const int ind : {-1, +1}) {
    std::vector<Complex> a = input;
    wvfast(kN, a, ind);
    for (int q = 0; q < kN; ++q) {
      long double re = 0.0L;
      long double im = 0.0L;
      for (int t = 0; t < kN; ++t) {
        const long double phase = kernel_phase(kN, t, q, ind);
        const long double c = std::cos(phase);
        const long double s = std::sin(phase);
        const Complex x = input[static_cast<std::size_t>(t)];
        re += x.re * c - x.im * s;
        im += x.re * s + x.im * c;
      }
      // |input| <= 1.12; each of the 64 terms passes 6 stages, and each
      // stage adds at most about 7·2^-53 relative error (3 from rounding an
      // angle of up to kPai, 1 from cos or sin, 3 from product and sum), so
      // the error stays below 64 · 1.12 · 6 · 7 · 2^-53 ≈ 3.3e-13. Exact pi
      // in place of kPai would be off by up to about 1e-8.
      const std::size_t bin = static_cast<std::size_t>(q);
      EXPECT_NEAR(a[bin].re, static_cast<double>(re), 4e-13)
          << "ind " << ind << " bin " << q + 1;
      EXPECT_NEAR(a[bin].im, static_cast<double>(im), 4e-13)
          << "ind " << ind << " bin " << q + 1;
    }
  }
}

TEST(WvfastTest, ForwardThenInverseGivesNTimesInput) {
  for (const int n : {4, 64, 1024}) {
    std::vector<Complex> input;
    for (int t = 0; t < n; ++t) {
      input.push_back({std::cos(0.9 * t * t), std::sin(2.1 * t + 0.5)});
    }
    std::vector<Complex> a = input;
    wvfast(n, a, -1);
    wvfast(n, a, +1);
    // Each output is a sum of n² terms x_t·exp(i·phase); kPai puts each phase
    // off by less than 2·log2(n)·4.1e-10 rad, so |a/n − x| is below
    // n·max|x|·2·log2(n)·4.1e-10 with max|x| <= √2 (plus rounding far below
    // that).
    const double tolerance =
        n * std::sqrt(2.0) * 2 * std::log2(n) * 4.1e-10 + 1e-12;
    for (std::size_t t = 0; t < input.size(); ++t) {
      EXPECT_NEAR(a[t].re / n, input[t].re, tolerance) << n << " " << t;
      EXPECT_NEAR(a[t].im / n, input[t].im, tolerance) << n << " " << t;
    }
  }
}

TEST(WvfastDeathTest, BrokenPreconditionsStopDebugBuilds) {
#ifdef NDEBUG
  GTEST_SKIP() << "assertions are compiled out";
#else
  std::vector<Complex> a(8);
  EXPECT_DEATH(wvfast(6, a, -1), "valid_transform_length");
  EXPECT_DEATH(wvfast(16, a, -1), "valid_transform_length");
  EXPECT_DEATH(wvfast(8, a, 0), "ind");
#endif
}

}  // namespace
}  // namespace smproc
