#include "spectral/fft_plan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <span>

#include "spectral/bit_reversal.h"
#include "spectral/twiddle_table.h"

// The processors of the 256-bit kernel: x86-64 ones with AVX.
#if defined(__x86_64__) || defined(__i386__)
#define SMPROC_FFT_HAS_AVX 1
#else
#define SMPROC_FFT_HAS_AVX 0
#endif

namespace smproc {
namespace {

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

Factor prepare(const Complex& forward, int ind) {
  const Complex w = factor_in_direction(forward, ind);
  return {Pair{w.re, w.im}, Pair{-w.im, w.re}};
}

[[gnu::always_inline]] inline void prepare2(const Complex& forward0,
                                            const Complex& forward1, int ind,
                                            Factor2& f) {
  const Complex w0 = factor_in_direction(forward0, ind);
  const Complex w1 = factor_in_direction(forward1, ind);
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
[[gnu::always_inline]] inline void butterfly2(Quad& lo, Quad& hi,
                                              const Factor2& f) {
  const Quad re = __builtin_shufflevector(hi, hi, 0, 0, 2, 2);
  const Quad im = __builtin_shufflevector(hi, hi, 1, 1, 3, 3);
  const Quad temp = re * f.w + im * f.turned;
  hi = lo - temp;
  lo = lo + temp;
}

// The stage of half span 1 on its own, when log2(n) is odd.
void stage_1(int n, int ind, std::span<const Complex> w,
             std::span<Complex> a) {
  const Factor f = prepare(w[0], ind);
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
void stages_1_and_2(int n, int ind, std::span<const Complex> w,
                    std::span<Complex> a) {
  const Factor f1 = prepare(w[0], ind);
  const Factor f3 = prepare(w[w.size() / 2], ind);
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

// Stages m and 2m for m >= 2, two positions at a time. Inlined into one
// function per kernel, each built for its instruction set; both do the same
// operations.
[[gnu::always_inline]] inline void stages_m_and_2m(int n, int m, int ind,
                                                   std::span<const Complex> w,
                                                   std::span<Complex> a) {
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
      prepare2(factor(2 * p * step), factor(2 * (p + 1) * step), ind, f1[e]);
      prepare2(factor(p * step), factor((p + 1) * step), ind, f2[e]);
      prepare2(factor((p + m) * step), factor((p + 1 + m) * step), ind,
               f3[e]);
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

void stages_m_and_2m_portable(int n, int m, int ind,
                              std::span<const Complex> w,
                              std::span<Complex> a) {
  stages_m_and_2m(n, m, ind, w, a);
}

#if SMPROC_FFT_HAS_AVX
[[gnu::target("avx")]] void stages_m_and_2m_avx(int n, int m, int ind,
                                                std::span<const Complex> w,
                                                std::span<Complex> a) {
  stages_m_and_2m(n, m, ind, w, a);
}
#endif

}  // namespace

bool fft_kernel_available(FftKernel kernel) {
  switch (kernel) {
    case FftKernel::kPortable:
      return true;
    case FftKernel::kAvx:
#if SMPROC_FFT_HAS_AVX
      return __builtin_cpu_supports("avx");
#else
      return false;
#endif
  }
  return false;
}

FftKernel fastest_fft_kernel() {
  return fft_kernel_available(FftKernel::kAvx) ? FftKernel::kAvx
                                               : FftKernel::kPortable;
}

FftPlan::FftPlan(int n, int ind) : FftPlan(n, ind, fastest_fft_kernel()) {}

FftPlan::FftPlan(int n, int ind, FftKernel kernel)
    : n_(n),
      ind_(ind),
      kernel_(kernel),
      first_stage_alone_(std::countr_zero(static_cast<unsigned>(n)) % 2 == 1),
      twiddles_(n >= 2 ? shared_twiddle_table(n)
                       : std::span<const Complex>{}) {
  assert(n >= 1 && std::has_single_bit(static_cast<unsigned>(n)));
  assert(ind == -1 || ind == 1);
  assert(fft_kernel_available(kernel));
}

void FftPlan::execute(std::span<Complex> a) const {
  assert(valid_transform_length(n_, a.size()));
  reorder_bit_reversed(n_, a);
  if (n_ < 2) return;
  const std::span<const Complex> w = twiddles_;
  const int ind = ind_;
  // The stages run for kmax = 1, 2, 4, ..., n/2: the first alone when their
  // count is odd, then two at a time.
  int kmax = 1;
  if (first_stage_alone_) {
    stage_1(n_, ind, w, a);
    kmax = 2;
  } else {
    stages_1_and_2(n_, ind, w, a);
    kmax = 4;
  }
#if SMPROC_FFT_HAS_AVX
  if (kernel_ == FftKernel::kAvx) {
    for (; kmax < n_; kmax *= 4) stages_m_and_2m_avx(n_, kmax, ind, w, a);
    return;
  }
#endif
  for (; kmax < n_; kmax *= 4) stages_m_and_2m_portable(n_, kmax, ind, w, a);
}

}  // namespace smproc
