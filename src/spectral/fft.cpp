#include "spectral/fft.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

namespace smproc {
namespace {

[[maybe_unused]] bool valid_length(int n, std::span<Complex> a) {
  return n <= 1 || (std::has_single_bit(static_cast<unsigned>(n)) &&
                    static_cast<std::size_t>(n) <= a.size());
}

// The byte b with its eight bits in reverse order, for every b.
constexpr std::array<unsigned char, 256> kReversedBytes = [] {
  std::array<unsigned char, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    unsigned r = 0;
    for (int bit = 0; bit < 8; ++bit) r |= ((b >> bit) & 1u) << (7 - bit);
    table[b] = static_cast<unsigned char>(r);
  }
  return table;
}();

// i with its `bits` low-order bits in reverse order (0 < bits <= 31).
int reversed_bits(int i, int bits) {
  const auto u = static_cast<std::uint32_t>(i);
  const std::uint32_t r = std::uint32_t{kReversedBytes[u & 0xff]} << 24 |
                          std::uint32_t{kReversedBytes[(u >> 8) & 0xff]} << 16 |
                          std::uint32_t{kReversedBytes[(u >> 16) & 0xff]} << 8 |
                          std::uint32_t{kReversedBytes[u >> 24]};
  return static_cast<int>(r >> (32 - bits));
}

// Bit reversal of short lengths, pair by pair in increasing order of the
// lower position.
int reorder_directly(int n, int bits, std::span<Complex> a) {
  int exchanges = 0;
  for (int i = 0; i < n; ++i) {
    const int partner = reversed_bits(i, bits);
    if (i < partner) {
      std::swap(a[static_cast<std::size_t>(i)],
                a[static_cast<std::size_t>(partner)]);
      ++exchanges;
    }
  }
  return exchanges;
}

// Longer lengths are reordered in tiles of 2^kTileBits runs of 2^kTileBits
// neighbouring elements (16 runs of 16, 4 KiB).
constexpr int kTileBits = 4;

// The twiddle factor of position k (1-based) in the stage of half span kmax.
Complex twiddle(int k, int kmax, int ind) {
  const double angle =
      (static_cast<double>((k - 1) * ind) * kPai) / static_cast<double>(kmax);
  return {std::cos(angle), std::sin(angle)};
}

// The factors of a transform of length n in one direction: entry j is the
// factor of position j + 1 in the last stage, of half span n/2. Every other
// stage takes its factors from this table: the angle of position k + 1 in
// the stage of half span kmax, (double(k·ind)·kPai)/double(kmax), is exactly
// the angle of position k·s + 1 in the stage of half span kmax·s for any
// power of two s, because scaling both operands by a power of two scales
// the rounded product and leaves the rounded quotient as it was. So
// entry k·(n/2)/kmax is bit for bit the factor the stage would compute.
//
// The table of the length and direction last used is kept, one per thread:
// the three forward transforms of a run share one table, the three inverse
// transforms another.
struct TwiddlePlan {
  int n = 0;
  int ind = 0;
  std::vector<Complex> w;
};

std::span<const Complex> planned_twiddles(int n, int ind) {
  thread_local TwiddlePlan plan;
  if (plan.n != n || plan.ind != ind) {
    const int half = n / 2;
    plan.w.resize(static_cast<std::size_t>(half));
    for (int j = 0; j < half; ++j) {
      plan.w[static_cast<std::size_t>(j)] = twiddle(j + 1, half, ind);
    }
    plan.n = n;
    plan.ind = ind;
  }
  return plan.w;
}

// Complex values in vector registers: one (lanes re, im) or two
// neighbouring ones (re, im, re, im). The lanes are computed independently,
// each with exactly the scalar operations spelled out at butterfly().
using Pair = double __attribute__((vector_size(16)));
using Quad = double __attribute__((vector_size(32)));

// A twiddle factor w prepared for the product w·a(j): `w` holds (w.re,
// w.im), `turned` holds (-w.im, w.re); Factor2 holds two positions' factors
// side by side.
struct Factor {
  Pair w;
  Pair turned;
};

struct Factor2 {
  Quad w;
  Quad turned;
};

Factor prepare(const Complex& w) {
  return {Pair{w.re, w.im}, Pair{-w.im, w.re}};
}

void prepare2(const Complex& w0, const Complex& w1, Factor2& f) {
  f.w = Quad{w0.re, w0.im, w1.re, w1.im};
  f.turned = Quad{-w0.im, w0.re, -w1.im, w1.re};
}

// One butterfly on values held in registers: temp = w·a(j), then a(j) =
// a(i) - temp and a(i) = a(i) + temp, both from the old a(i). The product's
// lanes are
//   re: a(j).re·w.re + a(j).im·(-w.im)  =  a(j).re·w.re - a(j).im·w.im
//   im: a(j).re·w.im + a(j).im·w.re
// (negation is exact, and x + (-y) is x - y by definition).
inline void butterfly(Pair& lo, Pair& hi, const Factor& f) {
  const Pair re = __builtin_shufflevector(hi, hi, 0, 0);
  const Pair im = __builtin_shufflevector(hi, hi, 1, 1);
  const Pair temp = re * f.w + im * f.turned;
  hi = lo - temp;
  lo = lo + temp;
}

Pair load(const Complex& z) {
  Pair v;
  std::memcpy(&v, &z, sizeof v);
  return v;
}

void store(Complex& z, const Pair& v) {
  std::memcpy(static_cast<void*>(&z), &v, sizeof v);
}

// butterfly() on two neighbouring positions at once, on values held in
// registers: lo and hi are replaced by lo + w·hi and lo - w·hi.
inline void butterfly2(Quad& lo, Quad& hi, const Factor2& f) {
  const Quad re = __builtin_shufflevector(hi, hi, 0, 0, 2, 2);
  const Quad im = __builtin_shufflevector(hi, hi, 1, 1, 3, 3);
  const Quad temp = re * f.w + im * f.turned;
  hi = lo - temp;
  lo = lo + temp;
}

// The stage of half span 1 on its own, when log2(n) is odd.
void stage_1(int n, std::span<const Complex> w, std::span<Complex> a) {
  const Factor f = prepare(w[0]);
  for (int block = 0; block < n; block += 2) {
    Complex* const e = &a[static_cast<std::size_t>(block)];
    Pair v0 = load(e[0]);
    Pair v1 = load(e[1]);
    butterfly(v0, v1, f);
    store(e[0], v0);
    store(e[1], v1);
  }
}

// The stages of half spans m and 2m go through the array in one sweep. In
// each block of 4m elements, position k takes its four elements e0..e3 (k,
// k+m, k+2m, k+3m within the block) through the butterflies of stage m,
// (e0, e1) and (e2, e3) with factor k+1 of that stage, and then of stage
// 2m, (e0, e2) with factor k+1 and (e1, e3) with factor k+m+1: each element
// sees the same operations in the same order as in two separate stages.

// Stages 1 and 2.
void stages_1_and_2(int n, std::span<const Complex> w, std::span<Complex> a) {
  const Factor f1 = prepare(w[0]);
  const Factor f3 = prepare(w[w.size() / 2]);
  for (int block = 0; block < n; block += 4) {
    Complex* const e = &a[static_cast<std::size_t>(block)];
    Pair v0 = load(e[0]);
    Pair v1 = load(e[1]);
    Pair v2 = load(e[2]);
    Pair v3 = load(e[3]);
    butterfly(v0, v1, f1);
    butterfly(v2, v3, f1);
    butterfly(v0, v2, f1);
    butterfly(v1, v3, f3);
    store(e[0], v0);
    store(e[1], v1);
    store(e[2], v2);
    store(e[3], v3);
  }
}

// Factors are prepared in chunks of this many positions, so that a sweep
// goes block by block with its factors at hand.
constexpr int kChunk = 256;

// Stages m and 2m for m >= 2, two positions at a time. Built twice, for
// processors with and without 256-bit vectors; both do the same operations.
__attribute__((target_clones("avx", "default"))) void stages_m_and_2m(
    int n, int m, std::span<const Complex> w, std::span<Complex> a) {
  const int step = static_cast<int>(w.size()) / (2 * m);
  const auto factor = [&w](int index) -> const Complex& {
    return w[static_cast<std::size_t>(index)];
  };
  std::array<Factor2, kChunk / 2> f1, f2, f3;
  for (int k0 = 0; k0 < m; k0 += kChunk) {
    const int count = std::min(kChunk, m - k0);
    for (int k = 0; k < count; k += 2) {
      const auto e = static_cast<std::size_t>(k / 2);
      const int p = k0 + k;
      prepare2(factor(2 * p * step), factor(2 * (p + 1) * step), f1[e]);
      prepare2(factor(p * step), factor((p + 1) * step), f2[e]);
      prepare2(factor((p + m) * step), factor((p + 1 + m) * step), f3[e]);
    }
    for (int block = 0; block < n; block += 4 * m) {
      Complex* const e0 = &a[static_cast<std::size_t>(block + k0)];
      Complex* const e1 = e0 + m;
      Complex* const e2 = e1 + m;
      Complex* const e3 = e2 + m;
      for (int k = 0; k < count; k += 2) {
        const auto e = static_cast<std::size_t>(k / 2);
        // The vectors stay local: passing them by value would tie the
        // calls to one instruction set.
        Quad v0, v1, v2, v3;
        std::memcpy(&v0, e0 + k, sizeof v0);
        std::memcpy(&v1, e1 + k, sizeof v1);
        std::memcpy(&v2, e2 + k, sizeof v2);
        std::memcpy(&v3, e3 + k, sizeof v3);
        butterfly2(v0, v1, f1[e]);
        butterfly2(v2, v3, f1[e]);
        butterfly2(v0, v2, f2[e]);
        butterfly2(v1, v3, f3[e]);
        std::memcpy(static_cast<void*>(e0 + k), &v0, sizeof v0);
        std::memcpy(static_cast<void*>(e1 + k), &v1, sizeof v1);
        std::memcpy(static_cast<void*>(e2 + k), &v2, sizeof v2);
        std::memcpy(static_cast<void*>(e3 + k), &v3, sizeof v3);
      }
    }
  }
}

}  // namespace

int reorder_bit_reversed(int n, std::span<Complex> a) {
  assert(valid_length(n, a));
  if (n <= 1) return 0;
  const int bits = std::countr_zero(static_cast<unsigned>(n));
  if (bits <= 2 * kTileBits) return reorder_directly(n, bits, a);
  // Position x is read as three bit fields (top, middle, low), the top and
  // low ones kTileBits wide; its partner is (reversed low, reversed middle,
  // reversed top). All positions of one middle value m form a tile of
  // 2^kTileBits runs of 2^kTileBits neighbours, and their partners form the
  // tile of the reversed middle, so the exchanges go tile by tile through
  // whole cache lines rather than all over the array. A tile whose middle
  // is its own reversal is exchanged within itself, each pair once.
  const int middle_bits = bits - 2 * kTileBits;
  const int top_shift = bits - kTileBits;
  constexpr int kSide = 1 << kTileBits;
  std::array<int, kSide> reversed_side;
  for (int v = 0; v < kSide; ++v) {
    reversed_side[static_cast<std::size_t>(v)] = reversed_bits(v, kTileBits);
  }
  int exchanges = 0;
  for (int m = 0; m < (1 << middle_bits); ++m) {
    const int partner_m = reversed_bits(m, middle_bits);
    if (partner_m < m) continue;  // exchanged from the other tile
    for (int top = 0; top < kSide; ++top) {
      const int x_row = top << top_shift | m << kTileBits;
      const int y_column =
          partner_m << kTileBits | reversed_side[static_cast<std::size_t>(top)];
      for (int low = 0; low < kSide; ++low) {
        const int x = x_row | low;
        const int y = reversed_side[static_cast<std::size_t>(low)]
                          << top_shift |
                      y_column;
        if (partner_m != m || x < y) {
          std::swap(a[static_cast<std::size_t>(x)],
                    a[static_cast<std::size_t>(y)]);
          ++exchanges;
        }
      }
    }
  }
  return exchanges;
}

void wvfast(int n, std::span<Complex> a, int ind) {
  assert(valid_length(n, a));
  assert(ind == -1 || ind == 1);
  reorder_bit_reversed(n, a);
  if (n < 2) return;
  const std::span<const Complex> w = planned_twiddles(n, ind);
  // The stages run for kmax = 1, 2, 4, ..., n/2: the first alone when their
  // count is odd, then two at a time.
  int kmax = 1;
  if (std::countr_zero(static_cast<unsigned>(n)) % 2 == 1) {
    stage_1(n, w, a);
    kmax = 2;
  } else {
    stages_1_and_2(n, w, a);
    kmax = 4;
  }
  for (; kmax < n; kmax *= 4) stages_m_and_2m(n, kmax, w, a);
}

}  // namespace smproc
