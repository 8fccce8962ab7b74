#include "spectral/fft_plan.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "spectral/fft.h"

namespace smproc {
namespace {

// The transform written the plain way, positions 1-based: the bit-reversal
// loop over j, then one stage per half span kmax, position k by position k,
// with the factor of position k computed from its own angle and every
// butterfly spelled out.
void textbook_transform(int n, std::vector<Complex>& a, int ind) {
  const auto at = [&a](int position) -> Complex& {
    return a[static_cast<std::size_t>(position - 1)];
  };
  int j = 1;
  for (int i = 1; i <= n; ++i) {
    if (i < j) std::swap(at(i), at(j));
    int m = n / 2;
    while (j > m) {
      j -= m;
      m /= 2;
      if (m <= 1) break;
    }
    j += m;
  }
  for (int kmax = 1; kmax < n; kmax *= 2) {
    const int istep = 2 * kmax;
    for (int k = 1; k <= kmax; ++k) {
      const double angle =
          static_cast<double>((k - 1) * ind) * kPai / static_cast<double>(kmax);
      const Complex w = {std::cos(angle), std::sin(angle)};
      for (int i = k; i <= n; i += istep) {
        Complex& ai = at(i);
        Complex& aj = at(i + kmax);
        const Complex temp = {aj.re * w.re - aj.im * w.im,
                              aj.re * w.im + aj.im * w.re};
        aj = {ai.re - temp.re, ai.im - temp.im};
        ai = {ai.re + temp.re, ai.im + temp.im};
      }
    }
  }
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMinSubnormal = std::numeric_limits<double>::denorm_min();

// The inputs every length is tried on. Each fills n values from its own
// random stream.
struct Input {
  const char* name;
  double (*value)(std::mt19937_64& bits, int t, int n);
};

double uniform(std::mt19937_64& bits) {
  return std::uniform_real_distribution<double>(-1.0, 1.0)(bits);
}

const Input kInputs[] = {
    {"random values",
     [](std::mt19937_64& bits, int, int) {
       return std::ldexp(uniform(bits),
                         std::uniform_int_distribution<int>(-30, 30)(bits));
     }},
    // Any 64 bits: infinities, NaNs of both signs and many payloads,
    // subnormals, values that overflow in the sums.
    {"random bit patterns",
     [](std::mt19937_64& bits, int, int) {
       return std::bit_cast<double>(static_cast<std::uint64_t>(bits()));
     }},
    {"zeros", [](std::mt19937_64&, int, int) { return 0.0; }},
    {"negative zeros", [](std::mt19937_64&, int, int) { return -0.0; }},
    {"impulse at the first position",
     [](std::mt19937_64&, int t, int) { return t == 0 ? 1.0 : 0.0; }},
    {"impulse at the last position",
     [](std::mt19937_64&, int t, int n) { return t == n - 1 ? -2.5 : 0.0; }},
    {"subnormals", [](std::mt19937_64& bits, int,
                      int) { return uniform(bits) * 4096.0 * kMinSubnormal; }},
    {"infinities and NaNs among values", [](std::mt19937_64& bits, int, int) {
       switch (bits() % 8) {
         case 0:
           return kInf;
         case 1:
           return -kInf;
         case 2:
           return kNaN;
         case 3:
           return -kNaN;
         default:
           return uniform(bits);
       }
     }}};

std::vector<Complex> make_input(const Input& input, int n) {
  std::mt19937_64 bits(static_cast<std::uint64_t>(n) * 7919u);
  std::vector<Complex> a(static_cast<std::size_t>(n));
  for (int t = 0; t < n; ++t) {
    a[static_cast<std::size_t>(t)].re = input.value(bits, t, n);
    a[static_cast<std::size_t>(t)].im = input.value(bits, t, n);
  }
  return a;
}

// Whether x and y are the same double bit for bit, or both not-a-number.
// Where two NaNs meet in a sum or a product, which of them the result
// carries (its sign and payload) depends on the order of the operands, and
// the compiler may swap the operands of + and *; every NaN is written as the
// same text, so only the NaN-ness of a result is part of the output.
bool same_value(double x, double y) {
  if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
  return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
}

// The first position where a and b hold different values, or -1.
int first_difference(const std::vector<Complex>& a,
                     const std::vector<Complex>& b) {
  for (std::size_t t = 0; t < a.size(); ++t) {
    if (!same_value(a[t].re, b[t].re) || !same_value(a[t].im, b[t].im)) {
      return static_cast<int>(t);
    }
  }
  return -1;
}

std::string describe(const Complex& z) {
  return "(" + std::to_string(z.re) + ", " + std::to_string(z.im) + ") bits " +
         std::to_string(std::bit_cast<std::uint64_t>(z.re)) + " " +
         std::to_string(std::bit_cast<std::uint64_t>(z.im));
}

// Runs `transform` on every input at every power-of-two length from 1 to
// 32768 in both directions and expects the textbook loop's bits exactly.
template <typename Transform>
void expect_textbook_bits(const Transform& transform) {
  for (int n = 1; n <= 32768; n *= 2) {
    for (const int ind : {-1, +1}) {
      for (const Input& input : kInputs) {
        std::vector<Complex> expected = make_input(input, n);
        std::vector<Complex> actual = expected;
        textbook_transform(n, expected, ind);
        transform(n, ind, actual);
        const int t = first_difference(actual, expected);
        EXPECT_EQ(t, -1) << input.name << ", n = " << n << ", ind = " << ind
                         << ": position " << t << " is "
                         << (t < 0 ? "" : describe(actual[std::size_t(t)]))
                         << ", expected "
                         << (t < 0 ? "" : describe(expected[std::size_t(t)]));
      }
    }
  }
}

class FftPlanKernelTest : public testing::TestWithParam<FftKernel> {};

TEST_P(FftPlanKernelTest, MatchesTextbookLoopBitForBit) {
  const FftKernel kernel = GetParam();
  if (!fft_kernel_available(kernel)) {
    GTEST_SKIP() << "this processor cannot run the kernel";
  }
  expect_textbook_bits([kernel](int n, int ind, std::vector<Complex>& a) {
    const FftPlan plan(n, ind, kernel);
    plan.execute(a);
  });
}

INSTANTIATE_TEST_SUITE_P(Kernels, FftPlanKernelTest,
                         testing::Values(FftKernel::kPortable, FftKernel::kAvx),
                         [](const testing::TestParamInfo<FftKernel>& kernel) {
                           return kernel.param == FftKernel::kAvx ? "Avx"
                                                                  : "Portable";
                         });

TEST(WvfastTest, MatchesTextbookLoopBitForBit) {
  expect_textbook_bits(
      [](int n, int ind, std::vector<Complex>& a) { wvfast(n, a, ind); });
}

TEST(SharedFftPlanTest, OnePlanPerLengthAndDirection) {
  for (int n = 1; n <= 32768; n *= 2) {
    const FftPlan& forward = shared_fft_plan(n, -1);
    const FftPlan& inverse = shared_fft_plan(n, +1);
    EXPECT_EQ(forward.length(), n);
    EXPECT_EQ(forward.direction(), -1);
    EXPECT_EQ(inverse.length(), n);
    EXPECT_EQ(inverse.direction(), +1);
    EXPECT_EQ(&shared_fft_plan(n, -1), &forward) << n;
    EXPECT_EQ(forward.kernel(), fastest_fft_kernel());
  }
}

// Threads that first ask for the same plans at the same time each get
// the textbook result on their own arrays.
TEST(SharedFftPlanTest, ThreadsShareThePlans) {
  constexpr int kThreads = 8;
  const Input& input = kInputs[0];
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int id = 0; id < kThreads; ++id) {
    threads.emplace_back([id, &input, &mismatches] {
      const int ind = id % 2 == 0 ? -1 : +1;
      for (int n = 16384; n >= 2; n /= 2) {
        std::vector<Complex> expected = make_input(input, n);
        std::vector<Complex> actual = expected;
        textbook_transform(n, expected, ind);
        wvfast(n, actual, ind);
        if (first_difference(actual, expected) != -1) {
          ++mismatches[static_cast<std::size_t>(id)];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int id = 0; id < kThreads; ++id) {
    EXPECT_EQ(mismatches[static_cast<std::size_t>(id)], 0) << "thread " << id;
  }
}

}  // namespace
}  // namespace smproc
