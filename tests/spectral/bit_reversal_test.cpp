/*
 * Checks that reorder_bit_reversed swaps the first n complex elements into bit-reversed order in
 * place and returns its swap count. Small lengths are checked against listed swap pairs, with the
 * elements past n checked to stay where they are. The largest length is checked through its count
 * and two positions.
 */
#include "spectral/bit_reversal.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace smproc {
namespace {

TEST(ReorderBitReversedTest, ExchangesTheBitReversedPairs) {
  struct Case {
    int n;
    std::vector<std::pair<int, int>> pairs;  // 1-based positions
  };
  // For n = 8, the 0-based indices 001 and 100 swap, which is 1-based pair (2, 5); 011 and 110
  // swap, which is pair (4, 7); palindromes such as 010 stay put.
  const Case cases[] = {
      {2, {}},
      {4, {{2, 3}}},
      {8, {{2, 5}, {4, 7}}},
      {16, {{2, 9}, {3, 5}, {4, 13}, {6, 11}, {8, 15}, {12, 14}}},
  };
  for (const Case& c : cases) {
    // Element at 1-based position t holds (t, -t); two extra elements past
    // n must stay where they are.
    std::vector<Complex> a;
    std::vector<double> expected;
    for (int t = 1; t <= c.n + 2; ++t) {
      const double value = static_cast<double>(t);
      a.push_back({value, -value});
      expected.push_back(value);
    }
    // The expected order is built by applying the listed swaps to the identity, so the returned
    // count must equal the number of pairs.
    for (const auto& [p, r] : c.pairs) {
      std::swap(expected[static_cast<std::size_t>(p - 1)],
                expected[static_cast<std::size_t>(r - 1)]);
    }
    EXPECT_EQ(reorder_bit_reversed(c.n, a), static_cast<int>(c.pairs.size()))
        << "n = " << c.n;
    for (std::size_t e = 0; e < a.size(); ++e) {
      EXPECT_EQ(a[e].re, expected[e]) << "n = " << c.n << " position " << e + 1;
      // Checking the imaginary part too shows that each element moved whole, not just its real
      // part.
      EXPECT_EQ(a[e].im, -expected[e])
          << "n = " << c.n << " position " << e + 1;
    }
  }
}

TEST(ReorderBitReversedTest, LargestLengthMakes16256Exchanges) {
  std::vector<Complex> a(32768);
  for (std::size_t t = 0; t < a.size(); ++t) {
    a[t] = {static_cast<double>(t), 0.0};
  }
  // 16256 is (32768 − 256) / 2: the 2^8 indices whose 15 bits read the same reversed stay put, and
  // the rest pair up.
  EXPECT_EQ(reorder_bit_reversed(32768, a), 16256);
  // Position 2 (binary 0...01) receives the element from 100...0.
  EXPECT_EQ(a[1].re, 16384.0);
  // All ones reversed is itself, so the last element stays.
  EXPECT_EQ(a[32767].re, 32767.0);
}

}  // namespace
}  // namespace smproc
