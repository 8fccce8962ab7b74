/*
 * Finds, for pairs of horizontal samples (x, y), the largest magnitude along four fixed directions
 * (x, y, x + y and x − y) and the points whose x² + y² reaches a floor. It does so both for one
 * pair of series and for many pairs laid side by side in rows, one column per pair. Each public
 * function asserts its sizes, then picks an AVX-512F, AVX2 or portable instance of a shared
 * template by the given VectorKernel; the instances differ only in vector width. Extremes,
 * LaneExtremes, the tops array and the output vectors carry their results across calls, so a
 * record can be fed in consecutive pieces.
 */
#include "metrics/point_scan.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "metrics/vector_lanes.h"

namespace smproc::metrics {
namespace {

using lanes::kLanes;
using lanes::Oct;
using lanes::Pair;
using lanes::Quad;

// Four directions: the two axes and the two diagonals. Tops arrays add a fifth kind, the largest
// x² + y², which the static_assert ties to kTopKinds.
constexpr std::size_t kDirections = 4;
static_assert(kTopKinds == kDirections + 1);

// The measure of point (x, y) along direction d: |x|, |y|, |x+y|, |x-y|.
template <typename T>
[[gnu::always_inline]] inline void along(const T& x, const T& y, std::size_t d,
                                         T* out) {
  // Gives the signed projection; callers take its magnitude. The diagonals are not scaled by 1/√2,
  // so for (3, 4) the four measures are 3, 4, 7 and 1.
  switch (d) {
    case 0:
      *out = x;
      break;
    case 1:
      *out = y;
      break;
    case 2:
      *out = x + y;
      break;
    default:
      *out = x - y;
      break;
  }
}

// For each direction d, the largest measure top[d] and the sample index
// index[d] where it is met (kept in the lanes as a double, exact below
// 2^53); top[d] stays -1 when n is 0.
template <typename V>
[[gnu::always_inline]] inline void extreme_indices(const double* x,
                                                   const double* y,
                                                   std::size_t n,
                                                   std::size_t* index,
                                                   double* top) {
  constexpr std::size_t L = kLanes<V>;
  V best[kDirections] = {};
  V at_best[kDirections] = {};
  V at;
  // at holds each lane's sample index within the current vector: 0 to L − 1 for the first vector,
  // advanced by L for each vector after.
  for (std::size_t l = 0; l < L; ++l) at[l] = static_cast<double>(l);
  V stride;
  lanes::splat(static_cast<double>(L), &stride);
  std::size_t i = 0;
  // Only whole vectors are handled here; a tail of fewer than L samples is scanned one by one
  // below.
  for (; i + L <= n; i += L) {
    V vx, vy;
    lanes::load(x + i, &vx);
    lanes::load(y + i, &vy);
    for (std::size_t d = 0; d < kDirections; ++d) {
      V p, a;
      along(vx, vy, d, &p);
      lanes::magnitude(p, &a);
      // Strict > keeps, within a lane, the earliest sample of a tied largest measure. best starts
      // at 0, so a lane whose measures are all 0 keeps index 0, which only wins the merge when
      // every measure so far is 0, sample 0's included.
      const auto larger = a > best[d];
      best[d] = larger ? a : best[d];
      at_best[d] = larger ? at : at_best[d];
    }
    at += stride;
  }
  for (std::size_t d = 0; d < kDirections; ++d) {
    top[d] = -1;
    // L <= i holds only when at least one whole vector was scanned; otherwise best and at_best
    // still hold their zeros and are skipped, leaving top at −1 for the tail. Lanes are merged in
    // order with strict >, so a tie between lanes goes to the lower lane, which need not hold the
    // earlier sample.
    for (std::size_t l = 0; l < L && L <= i; ++l) {
      if (best[d][l] > top[d]) {
        top[d] = best[d][l];
        index[d] = static_cast<std::size_t>(at_best[d][l]);
      }
    }
    // The tail: for n = 10 and L = 4, the vector loop stops at i = 8, and samples 8 and 9 are
    // compared here with the same strict >.
    for (std::size_t j = i; j < n; ++j) {
      double p = 0;
      along(x[j], y[j], d, &p);
      if (std::fabs(p) > top[d]) {
        top[d] = std::fabs(p);
        index[d] = j;
      }
    }
  }
}

void extreme_indices_portable(const double* x, const double* y, std::size_t n,
                              std::size_t* index, double* top) {
  extreme_indices<Pair>(x, y, n, index, top);
}

// Vectors of points looked at together: one test of their largest x² + y²
// passes over a block that holds no point beyond the floor.
constexpr std::size_t kBlockVectors = 4;

// Appends each point with x² + y² >= floor2 and x² + y² > 0, in sample order, after whatever *out
// already holds. The r2 > 0 test drops the origin even when floor2 is 0 or below.
template <typename V>
[[gnu::always_inline]] inline void beyond(const double* x, const double* y,
                                          std::size_t n, double floor2,
                                          std::vector<PlanePoint>* out) {
  constexpr std::size_t L = kLanes<V>;
  constexpr std::size_t kBlock = kBlockVectors * L;
  std::size_t i = 0;
  // Blocks of kBlockVectors · L samples; a block whose largest x² + y² is below floor2 is passed
  // over without looking at its points one by one.
  for (; i + kBlock <= n; i += kBlock) {
    V top = {};
    for (std::size_t b = 0; b < kBlockVectors; ++b) {
      V vx, vy;
      lanes::load(x + i + b * L, &vx);
      lanes::load(y + i + b * L, &vy);
      const V r2 = vx * vx + vy * vy;
      // top starts at zeros, so with floor2 > 0 a block of zero points gives largest 0 and is
      // skipped.
      top = r2 > top ? r2 : top;
    }
    double largest = 0;
    for (std::size_t l = 0; l < L; ++l) {
      largest = top[l] > largest ? top[l] : largest;
    }
    if (largest < floor2) continue;
    // A block that may hold a point is rescanned in scalar code, which keeps the points in sample
    // order and tests each one exactly.
    for (std::size_t j = i; j < i + kBlock; ++j) {
      const double r2 = x[j] * x[j] + y[j] * y[j];
      if (r2 >= floor2 && r2 > 0) out->push_back({x[j], y[j]});
    }
  }
  // The samples after the last whole block are always tested one by one.
  for (std::size_t j = i; j < n; ++j) {
    const double r2 = x[j] * x[j] + y[j] * y[j];
    if (r2 >= floor2 && r2 > 0) out->push_back({x[j], y[j]});
  }
}

void beyond_portable(const double* x, const double* y, std::size_t n,
                     double floor2, std::vector<PlanePoint>* out) {
  beyond<Pair>(x, y, n, floor2, out);
}

#if SMPROC_METRICS_HAS_AVX
// Compiled for AVX2 or AVX-512F through the target attribute alone; the dispatchers below reach
// them only for the matching kernel, which each public function asserts is available.
[[gnu::target("avx2")]] void extreme_indices_avx2(const double* x,
                                                  const double* y,
                                                  std::size_t n,
                                                  std::size_t* index,
                                                  double* top) {
  extreme_indices<Quad>(x, y, n, index, top);
}

[[gnu::target("avx512f")]] void extreme_indices_avx512(const double* x,
                                                       const double* y,
                                                       std::size_t n,
                                                       std::size_t* index,
                                                       double* top) {
  extreme_indices<Oct>(x, y, n, index, top);
}

[[gnu::target("avx2")]] void beyond_avx2(const double* x, const double* y,
                                         std::size_t n, double floor2,
                                         std::vector<PlanePoint>* out) {
  beyond<Quad>(x, y, n, floor2, out);
}

[[gnu::target("avx512f")]] void beyond_avx512(const double* x, const double* y,
                                              std::size_t n, double floor2,
                                              std::vector<PlanePoint>* out) {
  beyond<Oct>(x, y, n, floor2, out);
}
#endif

// Layout: sample i of pair c is at x[i·stride + c]. For each run of L columns, it loads the
// running maxima and their points from *e, scans every row, and stores them back, so calls on
// consecutive row blocks continue one another. The loop steps by L with no scalar tail, relying on
// the asserted stride. Strict > keeps, per column, the earliest row of a tied largest measure.
template <typename V>
[[gnu::always_inline]] inline void lane_extremes(
    const double* x, const double* y, std::size_t rows, std::size_t stride,
    LaneExtremes* e) {
  constexpr std::size_t L = kLanes<V>;
  for (std::size_t c = 0; c < stride; c += L) {
    V best[kDirections], bx[kDirections], by[kDirections];
    for (std::size_t d = 0; d < kDirections; ++d) {
      lanes::load(e->size[d].data() + c, &best[d]);
      lanes::load(e->x[d].data() + c, &bx[d]);
      lanes::load(e->y[d].data() + c, &by[d]);
    }
    for (std::size_t i = 0; i < rows; ++i) {
      V vx, vy;
      lanes::load(x + i * stride + c, &vx);
      lanes::load(y + i * stride + c, &vy);
      for (std::size_t d = 0; d < kDirections; ++d) {
        V p, a;
        along(vx, vy, d, &p);
        lanes::magnitude(p, &a);
        const auto larger = a > best[d];
        best[d] = larger ? a : best[d];
        // The point kept is the sample (x, y) itself, not its projection.
        bx[d] = larger ? vx : bx[d];
        by[d] = larger ? vy : by[d];
      }
    }
    for (std::size_t d = 0; d < kDirections; ++d) {
      std::memcpy(e->size[d].data() + c, &best[d], sizeof(V));
      std::memcpy(e->x[d].data() + c, &bx[d], sizeof(V));
      std::memcpy(e->y[d].data() + c, &by[d], sizeof(V));
    }
  }
}

void lane_extremes_portable(const double* x, const double* y, std::size_t rows,
                            std::size_t stride, LaneExtremes* e) {
  lane_extremes<Pair>(x, y, rows, stride, e);
}

// tops holds kTopKinds rows of stride values. For column c, tops[t·stride + c] is the largest
// measure along direction t for t < 4, and the largest x² + y² (squared, not its root) for t = 4.
// Only the first `columns` columns are read or written, and the values found in tops are taken as
// the running maxima, so they must hold a start value before the first call.
template <typename V>
[[gnu::always_inline]] inline void lane_tops(const double* x, const double* y,
                                             std::size_t rows,
                                             std::size_t stride,
                                             std::size_t columns,
                                             double* tops) {
  constexpr std::size_t L = kLanes<V>;
  for (std::size_t c = 0; c < columns; c += L) {
    V top[kTopKinds];
    for (std::size_t t = 0; t < kTopKinds; ++t) {
      lanes::load(tops + t * stride + c, &top[t]);
    }
    for (std::size_t i = 0; i < rows; ++i) {
      V vx, vy;
      lanes::load(x + i * stride + c, &vx);
      lanes::load(y + i * stride + c, &vy);
      for (std::size_t d = 0; d < kDirections; ++d) {
        V p, a;
        along(vx, vy, d, &p);
        lanes::magnitude(p, &a);
        top[d] = a > top[d] ? a : top[d];
      }
      const V r2 = vx * vx + vy * vy;
      top[kDirections] = r2 > top[kDirections] ? r2 : top[kDirections];
    }
    for (std::size_t t = 0; t < kTopKinds; ++t) {
      std::memcpy(tops + t * stride + c, &top[t], sizeof(V));
    }
  }
}

void lane_tops_portable(const double* x, const double* y, std::size_t rows,
                        std::size_t stride, std::size_t columns, double* tops) {
  lane_tops<Pair>(x, y, rows, stride, columns, tops);
}

// Rows looked at together: one test of their largest x² + y² - floor²
// (which is >= 0 exactly when x² + y² >= floor²) passes over a block that
// holds no point beyond the floor.
constexpr std::size_t kBlockRows = 8;

// For each column c, appends to out[c], in row order, the points of that column with x² + y² >=
// floor2[c] and x² + y² > 0. Rows are tested kBlockRows at a time for each vector of columns.
template <typename V>
[[gnu::always_inline]] inline void lane_beyond(const double* x, const double* y,
                                               std::size_t rows,
                                               std::size_t stride,
                                               const double* floor2,
                                               std::vector<PlanePoint>* out) {
  constexpr std::size_t L = kLanes<V>;
  for (std::size_t c = 0; c < stride; c += L) {
    V f;
    lanes::load(floor2 + c, &f);
    for (std::size_t i = 0; i < rows; i += kBlockRows) {
      const std::size_t last = std::min(rows, i + kBlockRows);
      V top;
      // top starts at −1, so a block with no point at or beyond the floor leaves top < 0 in that
      // lane. The last block may hold fewer than kBlockRows rows, as last caps it at rows.
      lanes::splat(-1.0, &top);
      for (std::size_t r = i; r < last; ++r) {
        V vx, vy;
        lanes::load(x + r * stride + c, &vx);
        lanes::load(y + r * stride + c, &vy);
        const V over = vx * vx + vy * vy - f;
        top = over > top ? over : top;
      }
      for (std::size_t l = 0; l < L; ++l) {
        // Only the columns whose block reached the floor are rescanned, and the rescan tests each
        // row again against floor2[c] directly.
        if (!(top[l] >= 0)) continue;
        for (std::size_t r = i; r < last; ++r) {
          const double px = x[r * stride + c + l];
          const double py = y[r * stride + c + l];
          const double r2 = px * px + py * py;
          if (r2 >= floor2[c + l] && r2 > 0) out[c + l].push_back({px, py});
        }
      }
    }
  }
}

void lane_beyond_portable(const double* x, const double* y, std::size_t rows,
                          std::size_t stride, const double* floor2,
                          std::vector<PlanePoint>* out) {
  lane_beyond<Pair>(x, y, rows, stride, floor2, out);
}

#if SMPROC_METRICS_HAS_AVX
[[gnu::target("avx2")]] void lane_extremes_avx2(
    const double* x, const double* y, std::size_t rows, std::size_t stride,
    LaneExtremes* e) {
  lane_extremes<Quad>(x, y, rows, stride, e);
}

[[gnu::target("avx512f")]] void lane_extremes_avx512(
    const double* x, const double* y, std::size_t rows, std::size_t stride,
    LaneExtremes* e) {
  lane_extremes<Oct>(x, y, rows, stride, e);
}

[[gnu::target("avx2")]] void lane_tops_avx2(const double* x, const double* y,
                                            std::size_t rows,
                                            std::size_t stride,
                                            std::size_t columns, double* tops) {
  lane_tops<Quad>(x, y, rows, stride, columns, tops);
}

[[gnu::target("avx512f")]] void lane_tops_avx512(
    const double* x, const double* y, std::size_t rows, std::size_t stride,
    std::size_t columns, double* tops) {
  lane_tops<Oct>(x, y, rows, stride, columns, tops);
}

[[gnu::target("avx2")]] void lane_beyond_avx2(const double* x, const double* y,
                                              std::size_t rows,
                                              std::size_t stride,
                                              const double* floor2,
                                              std::vector<PlanePoint>* out) {
  lane_beyond<Quad>(x, y, rows, stride, floor2, out);
}

[[gnu::target("avx512f")]] void lane_beyond_avx512(
    const double* x, const double* y, std::size_t rows, std::size_t stride,
    const double* floor2, std::vector<PlanePoint>* out) {
  lane_beyond<Oct>(x, y, rows, stride, floor2, out);
}
#endif

}  // namespace

// Runs extreme_indices over the whole piece, then folds each direction into *e. A direction
// changes only when this piece's top is strictly larger than e's size, and its point becomes the
// sample (x, y) at the found index. An empty piece yields top −1, so it leaves any size >= −1
// unchanged.
void update_extremes(std::span<const double> x, std::span<const double> y,
                     Extremes* e, VectorKernel kernel) {
  assert(x.size() == y.size());
  assert(vector_kernel_available(kernel));
  std::array<std::size_t, kDirections> index{};
  std::array<double, kDirections> top{};
  // Without SMPROC_METRICS_HAS_AVX, every kernel falls to the portable case; with it, kPortable
  // also goes to default.
  switch (kernel) {
#if SMPROC_METRICS_HAS_AVX
    case VectorKernel::kAvx512:
      extreme_indices_avx512(x.data(), y.data(), x.size(), index.data(),
                             top.data());
      break;
    case VectorKernel::kAvx2:
      extreme_indices_avx2(x.data(), y.data(), x.size(), index.data(),
                           top.data());
      break;
#endif
    default:
      extreme_indices_portable(x.data(), y.data(), x.size(), index.data(),
                               top.data());
      break;
  }
  for (std::size_t d = 0; d < kDirections; ++d) {
    if (top[d] > e->size[d]) {
      e->size[d] = top[d];
      e->point[d] = {x[index[d]], y[index[d]]};
    }
  }
}

// floor2 is the squared floor radius. Points are appended after whatever *out holds, so calls over
// consecutive pieces gather their points in order.
void points_beyond(std::span<const double> x, std::span<const double> y,
                   double floor2, std::vector<PlanePoint>* out,
                   VectorKernel kernel) {
  assert(x.size() == y.size());
  assert(vector_kernel_available(kernel));
  switch (kernel) {
#if SMPROC_METRICS_HAS_AVX
    case VectorKernel::kAvx512:
      beyond_avx512(x.data(), y.data(), x.size(), floor2, out);
      break;
    case VectorKernel::kAvx2:
      beyond_avx2(x.data(), y.data(), x.size(), floor2, out);
      break;
#endif
    default:
      beyond_portable(x.data(), y.data(), x.size(), floor2, out);
      break;
  }
}

// Sizes start at −1, below any magnitude, so the first row scanned always takes every direction's
// place. pairs is the column count, which update_lane_extremes asserts equals stride.
LaneExtremes::LaneExtremes(std::size_t pairs) {
  for (std::size_t d = 0; d < kDirections; ++d) {
    size[d].assign(pairs, -1.0);
    x[d].assign(pairs, 0.0);
    y[d].assign(pairs, 0.0);
  }
}

// Copies column `pair` of each direction's arrays into a single Extremes.
Extremes LaneExtremes::of(std::size_t pair) const {
  Extremes e;
  for (std::size_t d = 0; d < kDirections; ++d) {
    e.size[d] = size[d][pair];
    e.point[d] = {x[d][pair], y[d][pair]};
  }
  return e;
}

// Asserted: stride is a multiple of 8, and e was built for exactly stride pairs; every column of
// stride is scanned, padding included.
void update_lane_extremes(const double* x, const double* y, std::size_t rows,
                          std::size_t stride, LaneExtremes* e,
                          VectorKernel kernel) {
  assert(stride % 8 == 0 && e->size[0].size() == stride);
  assert(vector_kernel_available(kernel));
  switch (kernel) {
#if SMPROC_METRICS_HAS_AVX
    case VectorKernel::kAvx512:
      lane_extremes_avx512(x, y, rows, stride, e);
      break;
    case VectorKernel::kAvx2:
      lane_extremes_avx2(x, y, rows, stride, e);
      break;
#endif
    default:
      lane_extremes_portable(x, y, rows, stride, e);
      break;
  }
}

// Unlike update_lane_extremes, only the first `columns` columns of each row are scanned; stride
// and columns are both asserted multiples of 8, with columns <= stride.
void update_lane_tops(const double* x, const double* y, std::size_t rows,
                      std::size_t stride, std::size_t columns, double* tops,
                      VectorKernel kernel) {
  assert(stride % 8 == 0 && columns % 8 == 0 && columns <= stride);
  assert(vector_kernel_available(kernel));
  switch (kernel) {
#if SMPROC_METRICS_HAS_AVX
    case VectorKernel::kAvx512:
      lane_tops_avx512(x, y, rows, stride, columns, tops);
      break;
    case VectorKernel::kAvx2:
      lane_tops_avx2(x, y, rows, stride, columns, tops);
      break;
#endif
    default:
      lane_tops_portable(x, y, rows, stride, columns, tops);
      break;
  }
}

// floor2 and out each have one entry per column of stride; out[c] gathers column c's points, after
// those it already holds.
void lane_points_beyond(const double* x, const double* y, std::size_t rows,
                        std::size_t stride, std::span<const double> floor2,
                        std::span<std::vector<PlanePoint>> out,
                        VectorKernel kernel) {
  assert(stride % 8 == 0 && floor2.size() == stride && out.size() == stride);
  assert(vector_kernel_available(kernel));
  switch (kernel) {
#if SMPROC_METRICS_HAS_AVX
    case VectorKernel::kAvx512:
      lane_beyond_avx512(x, y, rows, stride, floor2.data(), out.data());
      break;
    case VectorKernel::kAvx2:
      lane_beyond_avx2(x, y, rows, stride, floor2.data(), out.data());
      break;
#endif
    default:
      lane_beyond_portable(x, y, rows, stride, floor2.data(), out.data());
      break;
  }
}

}  // namespace smproc::metrics
