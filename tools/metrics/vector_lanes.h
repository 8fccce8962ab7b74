// Vector registers of two, four or eight doubles for the loops of the
// metrics' kernels (see vector_kernel.h), and the helpers those loops
// share. A loop is written once as a template over the vector type and
// always inlined into one function per kernel; only the AVX2 and AVX-512
// functions carry a target attribute.
#ifndef SMPROC_TOOLS_METRICS_VECTOR_LANES_H_
#define SMPROC_TOOLS_METRICS_VECTOR_LANES_H_

#include <cstddef>
#include <cstring>

// The processors of the 256- and 512-bit kernels: x86-64 ones with AVX2 or
// AVX-512.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define SMPROC_METRICS_HAS_AVX 1
#else
#define SMPROC_METRICS_HAS_AVX 0
#endif

namespace smproc::metrics::lanes {

using Pair = double __attribute__((vector_size(16)));
using Quad = double __attribute__((vector_size(32)));
using Oct = double __attribute__((vector_size(64)));
using PairBits = long long __attribute__((vector_size(16)));
using QuadBits = long long __attribute__((vector_size(32)));
using OctBits = long long __attribute__((vector_size(64)));

template <typename V>
struct BitsOf;
template <>
struct BitsOf<Pair> {
  using Type = PairBits;
};
template <>
struct BitsOf<Quad> {
  using Type = QuadBits;
};
template <>
struct BitsOf<Oct> {
  using Type = OctBits;
};
// The integer vector of the same lanes (what comparisons give).
template <typename V>
using Bits = typename BitsOf<V>::Type;

template <typename V>
inline constexpr std::size_t kLanes = sizeof(V) / sizeof(double);

// The helpers take and give vectors by reference: a vector passed by value
// to a function compiled for a narrower processor changes the calling
// convention, although they are always inlined.

// |x| of every lane into *out: the sign bit cleared, exactly fabs.
template <typename V>
[[gnu::always_inline]] inline void magnitude(const V& x, V* out) {
  constexpr long long kMagnitudeBits = 0x7fffffffffffffffLL;
  *out = reinterpret_cast<V>(reinterpret_cast<Bits<V>>(x) &
                             (Bits<V>{} + kMagnitudeBits));
}

// Every lane of *out set to x.
template <typename V>
[[gnu::always_inline]] inline void splat(double x, V* out) {
  for (std::size_t l = 0; l < kLanes<V>; ++l) (*out)[l] = x;
}

// kLanes<V> doubles from p, which need not be aligned, into *out.
template <typename V>
[[gnu::always_inline]] inline void load(const double* p, V* out) {
  std::memcpy(out, p, sizeof *out);
}

}  // namespace smproc::metrics::lanes

#endif  // SMPROC_TOOLS_METRICS_VECTOR_LANES_H_
