#include "spectral/twiddle_table.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace smproc {
namespace {

// The factor of position k (1-based) in the stage of half span kmax of
// direction ind, computed from its own angle.
Complex own_factor(int k, int kmax, int ind) {
  const double angle =
      (static_cast<double>((k - 1) * ind) * kPai) / static_cast<double>(kmax);
  return {std::cos(angle), std::sin(angle)};
}

bool same_bits(const Complex& a, const Complex& b) {
  return std::bit_cast<std::uint64_t>(a.re) ==
             std::bit_cast<std::uint64_t>(b.re) &&
         std::bit_cast<std::uint64_t>(a.im) ==
             std::bit_cast<std::uint64_t>(b.im);
}

// Every stage of every length up to 2^22 takes its factors, in both
// directions, from entries of the table of 2^22: each entry and its
// inverse must be those factors bit for bit. This pins the evenness of the
// cosine and the oddness of the sine of the math library linked in, for
// lengths well past the program's own 32768, which the tools' transforms
// reach.
TEST(TwiddleTableTest, EntriesAreEachStagesFactorsInBothDirections) {
  constexpr int kLength = 1 << 22;
  const std::span<const Complex> table = shared_twiddle_table(kLength);
  const int half = kLength / 2;
  ASSERT_EQ(table.size(), static_cast<std::size_t>(half));
  int mismatches = 0;
  for (int j = 0; j < half; ++j) {
    const Complex& entry = table[static_cast<std::size_t>(j)];
    for (const int ind : {-1, +1}) {
      if (!same_bits(factor_in_direction(entry, ind),
                     own_factor(j + 1, half, ind)) &&
          ++mismatches <= 5) {
        ADD_FAILURE() << "entry " << j << ", direction " << ind;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
  // A shorter length's stage: position k + 1 of half span kmax is entry
  // k·(n/2)/kmax of the table of n.
  for (int kmax = 1; kmax <= 4096; kmax *= 4) {
    for (int k = 0; k < kmax; ++k) {
      const Complex& entry =
          table[static_cast<std::size_t>(k) * static_cast<std::size_t>(half / kmax)];
      for (const int ind : {-1, +1}) {
        EXPECT_TRUE(same_bits(factor_in_direction(entry, ind),
                              own_factor(k + 1, kmax, ind)))
            << "kmax " << kmax << ", k " << k << ", direction " << ind;
      }
    }
  }
}

// The sine of the zero angle is +0 in both directions, as sin(+0) is: a
// plain negation would make the inverse's -0.
TEST(TwiddleTableTest, ZeroAngleKeepsPositiveZeroSine) {
  const Complex inverse = factor_in_direction(shared_twiddle_table(8)[0], +1);
  EXPECT_EQ(inverse.re, 1.0);
  EXPECT_FALSE(std::signbit(inverse.im));
}

TEST(TwiddleTableTest, OneTablePerLength) {
  for (int n = 2; n <= 32768; n *= 2) {
    const std::span<const Complex> table = shared_twiddle_table(n);
    EXPECT_EQ(table.size(), static_cast<std::size_t>(n / 2));
    EXPECT_EQ(shared_twiddle_table(n).data(), table.data()) << n;
  }
}

}  // namespace
}  // namespace smproc
