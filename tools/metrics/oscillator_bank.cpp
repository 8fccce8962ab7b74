/*
 * Runs many oscillators over one acceleration record, lane by lane. OscillatorBank pads its steps
 * to a multiple of kMaxGroupLanes and keeps each lane's displacement, velocity and peak in
 * parallel arrays. advance() cuts the lanes into groups of group_lanes_ (four vectors of the
 * chosen kernel's width). For each group, a kernel loads the coefficients and state into
 * registers, steps through samples [begin, end) and writes the state back, so a later call whose
 * begin is this end continues exactly where this one stopped.
 */
#include "metrics/oscillator_bank.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>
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
// The widest group; steps_ and the rows of responses are padded to a multiple of it.
constexpr std::size_t kMaxGroupLanes = kGroupVectors * kLanes<Oct>;

// One group of oscillators as the kernels see it: lane l's coefficients and
// state go to element l % L of vector l / L (L lanes to a vector). Lane l
// writes its displacement at sample begin + i to out[i·stride + l].
struct Group {
  const OscillatorStep* steps;
  double* u;
  double* v;
  double* peak;
  // The real oscillators in the group, at most its lane count; it decides how many vectors run.
  std::size_t used;
  // Null when not storing; otherwise the responses at the group's first column.
  double* out;
  // The bank's row(), the distance between one sample's row of responses and the next.
  std::size_t stride;
};

// Advances the first Q vectors of a group over samples [begin, end) of
// acc, writing the displacements when kStore.
template <typename V, std::size_t Q, bool kStore>
[[gnu::always_inline]] inline void advance(const Group& g, const double* acc,
                                           std::size_t begin, std::size_t end) {
  // Coefficients and state are copied into local vector arrays first, so the sample loop reads
  // memory only for acc and writes only the stores.
  constexpr std::size_t L = kLanes<V>;
  V a11[Q] = {}, a12[Q] = {}, a21[Q] = {}, a22[Q] = {};
  V b11[Q] = {}, b12[Q] = {}, b21[Q] = {}, b22[Q] = {};
  V u[Q] = {}, v[Q] = {}, pk[Q] = {};
  for (std::size_t j = 0; j < Q; ++j) {
    for (std::size_t l = 0; l < L; ++l) {
      const std::size_t lane = j * L + l;
      const OscillatorStep& st = g.steps[lane];
      a11[j][l] = st.a11;
      a12[j][l] = st.a12;
      a21[j][l] = st.a21;
      a22[j][l] = st.a22;
      b11[j][l] = st.b11;
      b12[j][l] = st.b12;
      b21[j][l] = st.b21;
      b22[j][l] = st.b22;
      u[j][l] = g.u[lane];
      v[j][l] = g.v[lane];
      pk[j][l] = g.peak[lane];
    }
  }
  std::size_t i = begin;
  // Sample 0 is the rest state: its displacement is written as 0 and no step is taken, as in
  // oscillator_displacement(). A later piece (begin > 0) starts with the step from begin − 1 to
  // begin.
  if (i == 0 && i < end) {
    if constexpr (kStore) {
      for (std::size_t l = 0; l < Q * L; ++l) g.out[l] = 0;
    }
    ++i;
  }
  for (; i < end; ++i) {
    const double a0 = acc[i - 1];
    const double a1 = acc[i];
    // The Q chains are independent, so their steps overlap; each uses the scalar loop's expression
    // in the same order.
    for (std::size_t j = 0; j < Q; ++j) {
      const V un = a11[j] * u[j] + a12[j] * v[j] + b11[j] * a0 + b12[j] * a1;
      const V vn = a21[j] * u[j] + a22[j] * v[j] + b21[j] * a0 + b22[j] * a1;
      u[j] = un;
      v[j] = vn;
      V size;
      lanes::magnitude(un, &size);
      // The peak of |u| starts from the stored peak, so it carries across calls.
      pk[j] = size > pk[j] ? size : pk[j];
      if constexpr (kStore) {
        // Writes all L lanes of vector j at once, padding lanes included; the row has room for
        // them because it is padded to whole groups.
        std::memcpy(g.out + (i - begin) * g.stride + j * L, &un, sizeof un);
      }
    }
  }
  for (std::size_t j = 0; j < Q; ++j) {
    for (std::size_t l = 0; l < L; ++l) {
      const std::size_t lane = j * L + l;
      g.u[lane] = u[j][l];
      g.v[lane] = v[j][l];
      g.peak[lane] = pk[j][l];
    }
  }
}

// A group with as few vectors as hold its oscillators.
template <typename V, bool kStore>
[[gnu::always_inline]] inline void advance_group(const Group& g,
                                                 const double* acc,
                                                 std::size_t begin,
                                                 std::size_t end) {
  // Vectors needed is used rounded up to whole vectors: with L lanes to a vector, used = L + 1
  // gives 2. used never exceeds a group, so the default case is four vectors.
  switch ((g.used + kLanes<V> - 1) / kLanes<V>) {
    case 1:
      advance<V, 1, kStore>(g, acc, begin, end);
      break;
    case 2:
      advance<V, 2, kStore>(g, acc, begin, end);
      break;
    case 3:
      advance<V, 3, kStore>(g, acc, begin, end);
      break;
    default:
      advance<V, 4, kStore>(g, acc, begin, end);
      break;
  }
}

// Turns the run-time store flag into a template argument, so the loop without stores carries no
// branch for it.
template <typename V>
[[gnu::always_inline]] inline void advance_any(const Group& g,
                                               const double* acc,
                                               std::size_t begin,
                                               std::size_t end, bool store) {
  if (store) {
    advance_group<V, true>(g, acc, begin, end);
  } else {
    advance_group<V, false>(g, acc, begin, end);
  }
}

void advance_portable(const Group& g, const double* acc, std::size_t begin,
                      std::size_t end, bool store) {
  advance_any<Pair>(g, acc, begin, end, store);
}

#if SMPROC_METRICS_HAS_AVX
// Compiled for AVX2 or AVX-512F through the target attribute alone; advance() reaches these only
// for the matching kernel, which the constructor asserts is available.
[[gnu::target("avx2")]] void advance_avx2(const Group& g, const double* acc,
                                          std::size_t begin, std::size_t end,
                                          bool store) {
  advance_any<Quad>(g, acc, begin, end, store);
}

[[gnu::target("avx512f")]] void advance_avx512(const Group& g,
                                               const double* acc,
                                               std::size_t begin,
                                               std::size_t end, bool store) {
  advance_any<Oct>(g, acc, begin, end, store);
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

}  // namespace

// Pads steps_ by repeating the last step: 45 steps become 64, with lanes 45 to 63 copies of step
// 44, so every lane a kernel loads holds real coefficients, while size_ stays 45. The copy reads
// steps[size_ − 1], so steps must not be empty.
OscillatorBank::OscillatorBank(std::span<const OscillatorStep> steps,
                               VectorKernel kernel)
    : kernel_(kernel), size_(steps.size()), group_lanes_(group_lanes(kernel)) {
  assert(vector_kernel_available(kernel));
  const std::size_t lanes =
      (size_ + kMaxGroupLanes - 1) / kMaxGroupLanes * kMaxGroupLanes;
  for (std::size_t l = 0; l < lanes; ++l) {
    steps_.push_back(steps[std::min(l, size_ - 1)]);
  }
  reset();
}

// Zeroes the state and peaks of every padded lane; the coefficients stay.
void OscillatorBank::reset() {
  u_.assign(steps_.size(), 0.0);
  v_.assign(steps_.size(), 0.0);
  peak_.assign(steps_.size(), 0.0);
}

// Puts back u and v only: peak_ is left as it is, so peaks() still counts the samples advanced
// before the restore.
void OscillatorBank::restore(const State& s) {
  assert(s.u.size() == u_.size() && s.v.size() == v_.size());
  u_ = s.u;
  v_ = s.v;
}

// Only the first size_ lanes; the padding lanes are dropped.
std::vector<double> OscillatorBank::peaks() const {
  return {peak_.begin(), peak_.begin() + static_cast<std::ptrdiff_t>(size_)};
}

// Each group runs over the whole stretch before the next starts, and its state is written back to
// u_, v_ and peak_; groups share only acc.
void OscillatorBank::advance(std::span<const double> acc, std::size_t begin,
                             std::size_t end, std::span<double> responses) {
  assert(begin <= end && end <= acc.size());
  assert(responses.empty() || responses.size() == row() * (end - begin));
  const bool store = !responses.empty();
  if (begin == end) return;
  for (std::size_t first = 0; first < size_; first += group_lanes_) {
    // used is group_lanes_ except in the last group: size 45 with groups of 8 gives five groups of
    // 8 and a last group of 5.
    const Group g{steps_.data() + first,
                  u_.data() + first,
                  v_.data() + first,
                  peak_.data() + first,
                  std::min(group_lanes_, size_ - first),
                  store ? responses.data() + first : nullptr,
                  row()};
    // Without SMPROC_METRICS_HAS_AVX, every kernel falls to the portable case; with it, kPortable
    // also goes to default.
    switch (kernel_) {
#if SMPROC_METRICS_HAS_AVX
      case VectorKernel::kAvx512:
        advance_avx512(g, acc.data(), begin, end, store);
        break;
      case VectorKernel::kAvx2:
        advance_avx2(g, acc.data(), begin, end, store);
        break;
#endif
      default:
        advance_portable(g, acc.data(), begin, end, store);
        break;
    }
  }
}

// Returns empty at once when there are no steps, since the bank's constructor needs at least one;
// otherwise makes one pass over the whole record from rest.
std::vector<double> peak_responses(std::span<const OscillatorStep> steps,
                                   std::span<const double> acc,
                                   VectorKernel kernel) {
  if (steps.empty()) return {};
  OscillatorBank bank(steps, kernel);
  bank.advance(acc, 0, acc.size());
  return bank.peaks();
}

}  // namespace smproc::metrics
