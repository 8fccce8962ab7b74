// Scans of the points (x[i], y[i]) that two horizontal components trace in
// their plane, vectorised (vector_kernel.h): the points farthest out in a
// few directions, and the points at least a given distance from the origin.
#ifndef SMPROC_TOOLS_METRICS_POINT_SCAN_H_
#define SMPROC_TOOLS_METRICS_POINT_SCAN_H_

#include <array>
#include <span>
#include <vector>

#include "metrics/vector_kernel.h"

namespace smproc::metrics {

struct PlanePoint {
  double x = 0;
  double y = 0;
};

// For each of |x|, |y|, |x + y| and |x - y|, a point where it is largest
// among the points seen, and that largest value (-1 before any point).
struct Extremes {
  std::array<PlanePoint, 4> point{};
  std::array<double, 4> size{-1, -1, -1, -1};
};

// Updates *e with the points (x[i], y[i]). REQUIRES: x.size() == y.size().
void update_extremes(std::span<const double> x, std::span<const double> y,
                     Extremes* e, VectorKernel kernel);

// Appends to *out, in order, every point with x² + y² >= floor2 and > 0.
// REQUIRES: x.size() == y.size().
void points_beyond(std::span<const double> x, std::span<const double> y,
                   double floor2, std::vector<PlanePoint>* out,
                   VectorKernel kernel);

// The same scans over many pairs of series at once, held sample by sample:
// row i of x and y holds sample i of every pair, pair k at [i·stride + k].
// `stride` must be a multiple of 8 (the widest vector).

// Extremes of each pair, one lane per pair, struct of arrays: for
// direction d and pair k, the largest value size[d][k] (-1 before any
// point) at the point (x[d][k], y[d][k]).
struct LaneExtremes {
  explicit LaneExtremes(std::size_t pairs);
  std::array<std::vector<double>, 4> size, x, y;
  Extremes of(std::size_t pair) const;
};

// Updates *e (of stride pairs) with `rows` rows of x and y.
void update_lane_extremes(const double* x, const double* y, std::size_t rows,
                          std::size_t stride, LaneExtremes* e,
                          VectorKernel kernel);

// The largest values over `rows` rows of pairs 0 ... columns-1 (columns a
// multiple of 8, at most stride), raised into tops (kTopKinds × stride
// values): tops[d·stride + k] for the largest |x|, |y|, |x + y| and |x - y|
// of pair k (d = 0 ... 3, the directions of Extremes, computed as
// update_lane_extremes() computes them), tops[4·stride + k] for the largest
// x² + y². Cheaper than update_lane_extremes(): it finds where each
// largest value lies, not the point.
inline constexpr std::size_t kTopKinds = 5;
void update_lane_tops(const double* x, const double* y, std::size_t rows,
                      std::size_t stride, std::size_t columns, double* tops,
                      VectorKernel kernel);

// Appends to out[k], in order, every point of pair k with x² + y² >=
// floor2[k] and > 0; floor2 and out have `stride` entries.
void lane_points_beyond(const double* x, const double* y, std::size_t rows,
                        std::size_t stride, std::span<const double> floor2,
                        std::span<std::vector<PlanePoint>> out,
                        VectorKernel kernel);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_POINT_SCAN_H_
