#include "metrics/oscillator_bank.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <vector>

#include "metrics/vector_lanes.h"

namespace smproc::metrics {
namespace {

using lanes::kLanes;
using lanes::Oct;
using lanes::Pair;
using lanes::Quad;

// Vectors per group: enough independent chains to keep the arithmetic
// units busy while each step waits for the one before.
constexpr std::size_t kGroupVectors = 4;
constexpr std::size_t kMaxGroupLanes = kGroupVectors * kLanes<Oct>;

// One group of oscillators: the coefficients of lane l in element l % L of
// vector l / L (L lanes to a vector); lanes past the last oscillator repeat
// it. rows[l] is where lane l writes its displacements (a scratch row for
// the repeated lanes).
struct Group {
  std::array<OscillatorStep, kMaxGroupLanes> steps;
  std::array<double*, kMaxGroupLanes> rows;
  std::size_t used;
};

// Advances the first Q vectors of a group over acc, writing the rows when
// kStore. peaks[l] receives lane l's peak |u|.
template <typename V, std::size_t Q, bool kStore>
[[gnu::always_inline]] inline void advance(const Group& g, const double* acc,
                                           std::size_t n, double* peaks) {
  constexpr std::size_t L = kLanes<V>;
  V a11[Q] = {}, a12[Q] = {}, a21[Q] = {}, a22[Q] = {};
  V b11[Q] = {}, b12[Q] = {}, b21[Q] = {}, b22[Q] = {};
  V u[Q] = {}, v[Q] = {}, pk[Q] = {};
  for (std::size_t j = 0; j < Q; ++j) {
    for (std::size_t l = 0; l < L; ++l) {
      const OscillatorStep& st = g.steps[j * L + l];
      a11[j][l] = st.a11;
      a12[j][l] = st.a12;
      a21[j][l] = st.a21;
      a22[j][l] = st.a22;
      b11[j][l] = st.b11;
      b12[j][l] = st.b12;
      b21[j][l] = st.b21;
      b22[j][l] = st.b22;
    }
  }
  if constexpr (kStore) {
    for (std::size_t l = 0; l < Q * L; ++l) g.rows[l][0] = 0;
  }
  for (std::size_t i = 1; i < n; ++i) {
    const double a0 = acc[i - 1];
    const double a1 = acc[i];
    for (std::size_t j = 0; j < Q; ++j) {
      const V un = a11[j] * u[j] + a12[j] * v[j] + b11[j] * a0 + b12[j] * a1;
      const V vn = a21[j] * u[j] + a22[j] * v[j] + b21[j] * a0 + b22[j] * a1;
      u[j] = un;
      v[j] = vn;
      V size;
      lanes::magnitude(un, &size);
      pk[j] = size > pk[j] ? size : pk[j];
      if constexpr (kStore) {
        for (std::size_t l = 0; l < L; ++l) g.rows[j * L + l][i] = un[l];
      }
    }
  }
  for (std::size_t j = 0; j < Q; ++j) {
    for (std::size_t l = 0; l < L; ++l) peaks[j * L + l] = pk[j][l];
  }
}

// A group with as few vectors as hold its oscillators.
template <typename V, bool kStore>
[[gnu::always_inline]] inline void advance_group(const Group& g,
                                                 const double* acc,
                                                 std::size_t n, double* peaks) {
  switch ((g.used + kLanes<V> - 1) / kLanes<V>) {
    case 1:
      advance<V, 1, kStore>(g, acc, n, peaks);
      break;
    case 2:
      advance<V, 2, kStore>(g, acc, n, peaks);
      break;
    case 3:
      advance<V, 3, kStore>(g, acc, n, peaks);
      break;
    default:
      advance<V, 4, kStore>(g, acc, n, peaks);
      break;
  }
}

template <typename V>
[[gnu::always_inline]] inline void advance_any(const Group& g,
                                               const double* acc, std::size_t n,
                                               double* peaks, bool store) {
  if (store) {
    advance_group<V, true>(g, acc, n, peaks);
  } else {
    advance_group<V, false>(g, acc, n, peaks);
  }
}

void advance_portable(const Group& g, const double* acc, std::size_t n,
                      double* peaks, bool store) {
  advance_any<Pair>(g, acc, n, peaks, store);
}

#if SMPROC_METRICS_HAS_AVX
[[gnu::target("avx2")]] void advance_avx2(const Group& g, const double* acc,
                                          std::size_t n, double* peaks,
                                          bool store) {
  advance_any<Quad>(g, acc, n, peaks, store);
}

[[gnu::target("avx512f")]] void advance_avx512(const Group& g,
                                               const double* acc, std::size_t n,
                                               double* peaks, bool store) {
  advance_any<Oct>(g, acc, n, peaks, store);
}
#endif

// The lanes of a group of `kernel`.
std::size_t group_lanes(VectorKernel kernel) {
  switch (kernel) {
    case VectorKernel::kAvx2:
      return kGroupVectors * kLanes<Quad>;
    case VectorKernel::kAvx512:
      return kGroupVectors * kLanes<Oct>;
    case VectorKernel::kPortable:
      break;
  }
  return kGroupVectors * kLanes<Pair>;
}

// Group of the oscillators steps[first ...].
Group make_group(std::span<const OscillatorStep> steps, std::size_t first,
                 std::size_t lanes, std::span<double> responses, std::size_t n,
                 double* scratch) {
  Group g;
  g.used = std::min(lanes, steps.size() - first);
  for (std::size_t l = 0; l < kMaxGroupLanes; ++l) {
    const std::size_t k = first + std::min(l, g.used - 1);
    g.steps[l] = steps[k];
    g.rows[l] = l < g.used && !responses.empty()
                    ? responses.data() + (first + l) * n
                    : scratch;
  }
  return g;
}

}  // namespace

void run_oscillators(std::span<const OscillatorStep> steps,
                     std::span<const double> acc, std::span<double> peaks,
                     std::span<double> responses, VectorKernel kernel) {
  assert(peaks.size() == steps.size());
  assert(responses.empty() || responses.size() == steps.size() * acc.size());
  assert(vector_kernel_available(kernel));
  const std::size_t n = acc.size();
  const bool store = !responses.empty();
  std::vector<double> scratch(store ? n : 0);
  std::array<double, kMaxGroupLanes> group_peaks{};
  const std::size_t lanes = group_lanes(kernel);
  for (std::size_t first = 0; first < steps.size(); first += lanes) {
    const Group g =
        make_group(steps, first, lanes, responses, n, scratch.data());
    if (n == 0) {
      group_peaks.fill(0);
#if SMPROC_METRICS_HAS_AVX
    } else if (kernel == VectorKernel::kAvx512) {
      advance_avx512(g, acc.data(), n, group_peaks.data(), store);
    } else if (kernel == VectorKernel::kAvx2) {
      advance_avx2(g, acc.data(), n, group_peaks.data(), store);
#endif
    } else {
      advance_portable(g, acc.data(), n, group_peaks.data(), store);
    }
    std::copy_n(group_peaks.begin(), g.used, peaks.begin() + first);
  }
}

void run_oscillators(std::span<const OscillatorStep> steps,
                     std::span<const double> acc, std::span<double> peaks,
                     std::span<double> responses) {
  run_oscillators(steps, acc, peaks, responses, fastest_vector_kernel());
}

}  // namespace smproc::metrics
