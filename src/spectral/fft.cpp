#include "spectral/fft.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <utility>

namespace smproc {
namespace {

[[maybe_unused]] bool valid_length(int n, std::span<Complex> a) {
  return n <= 1 || (std::has_single_bit(static_cast<unsigned>(n)) &&
                    static_cast<std::size_t>(n) <= a.size());
}

// The twiddle factor of position k (1-based) in the stage of half span kmax.
Complex twiddle(int k, int kmax, int ind) {
  const double angle =
      (static_cast<double>((k - 1) * ind) * kPai) / static_cast<double>(kmax);
  return {std::cos(angle), std::sin(angle)};
}

// Factors are planned in chunks of this many positions, so that a stage can
// sweep the array block by block with its factors at hand.
constexpr int kTwiddleChunk = 512;

// Butterflies of positions k0+1..k0+w.size() in every block of one stage.
// a(j) is written before a(i), both from the old a(i).
void butterfly_positions(int n, int kmax, int k0, std::span<const Complex> w,
                         std::span<Complex> a) {
  for (int block = 0; block < n; block += 2 * kmax) {
    const std::span<Complex> lo =
        a.subspan(static_cast<std::size_t>(block + k0), w.size());
    const std::span<Complex> hi =
        a.subspan(static_cast<std::size_t>(block + k0 + kmax), w.size());
    for (std::size_t k = 0; k < w.size(); ++k) {
      const Complex old_lo = lo[k];
      const Complex temp = multiply(hi[k], w[k]);
      hi[k] = {old_lo.re - temp.re, old_lo.im - temp.im};
      lo[k] = {old_lo.re + temp.re, old_lo.im + temp.im};
    }
  }
}

// One stage of half span kmax. Each factor depends only on its position k,
// so it is evaluated once per stage and position rather than per butterfly.
void butterfly_stage(int n, int kmax, std::span<Complex> a, int ind) {
  std::array<Complex, kTwiddleChunk> w;
  for (int k0 = 0; k0 < kmax; k0 += kTwiddleChunk) {
    const int count = std::min(kTwiddleChunk, kmax - k0);
    for (int k = 0; k < count; ++k) {
      w[static_cast<std::size_t>(k)] = twiddle(k0 + k + 1, kmax, ind);
    }
    butterfly_positions(n, kmax, k0,
                        std::span<const Complex>(w).first(
                            static_cast<std::size_t>(count)),
                        a);
  }
}

}  // namespace

int reorder_bit_reversed(int n, std::span<Complex> a) {
  assert(valid_length(n, a));
  int exchanges = 0;
  // i and j count from 1: j runs through the bit-reversed partners of i.
  int j = 1;
  for (int i = 1; i <= n; ++i) {
    if (i < j) {
      std::swap(a[static_cast<std::size_t>(i - 1)],
                a[static_cast<std::size_t>(j - 1)]);
      ++exchanges;
    }
    int m = n / 2;
    while (j > m) {
      j -= m;
      m /= 2;
      // Only j after the last element depends on this early exit; it is
      // never used.
      if (m <= 1) break;
    }
    j += m;
  }
  return exchanges;
}

void wvfast(int n, std::span<Complex> a, int ind) {
  assert(valid_length(n, a));
  assert(ind == -1 || ind == 1);
  reorder_bit_reversed(n, a);
  for (int kmax = 1; kmax < n; kmax *= 2) {
    butterfly_stage(n, kmax, a, ind);
  }
}

}  // namespace smproc
