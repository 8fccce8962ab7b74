// The scans of many pairs of series at once against plain loops over each
// pair: every kernel this processor can run finds the same largest values
// and the same extreme points, on noise with repeated values (ties) and on
// pairs past the columns scanned, which stay as they were.
#include "metrics/point_scan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace smproc::metrics {
namespace {

constexpr std::size_t kStride = 24;
constexpr std::size_t kRows = 37;

// Rows of kStride pairs: noise rounded to quarters, so that many values
// repeat and the first of equal largest values decides.
struct Rows {
  std::vector<double> x, y;
};

Rows noisy_rows() {
  std::mt19937 gen(5);
  std::normal_distribution<double> d(0, 3);
  Rows r{std::vector<double>(kRows * kStride),
         std::vector<double>(kRows * kStride)};
  for (std::size_t i = 0; i < r.x.size(); ++i) {
    r.x[i] = std::round(4 * d(gen)) / 4;
    r.y[i] = std::round(4 * d(gen)) / 4;
  }
  return r;
}

double along(double x, double y, std::size_t d) {
  const double v[] = {x, y, x + y, x - y};
  return std::fabs(v[d]);
}

TEST(PointScanTest, LaneTopsAreEachPairsLargestValues) {
  const Rows r = noisy_rows();
  constexpr std::size_t kColumns = 16;
  for (VectorKernel kernel : kVectorKernels) {
    if (!vector_kernel_available(kernel)) continue;
    std::vector<double> tops(kTopKinds * kStride, -1.0);
    for (std::size_t k = 0; k < kStride; ++k) tops[4 * kStride + k] = 0;
    // In two calls, as the record's pieces come.
    update_lane_tops(r.x.data(), r.y.data(), 20, kStride, kColumns, tops.data(),
                     kernel);
    update_lane_tops(r.x.data() + 20 * kStride, r.y.data() + 20 * kStride,
                     kRows - 20, kStride, kColumns, tops.data(), kernel);
    for (std::size_t k = 0; k < kStride; ++k) {
      for (std::size_t d = 0; d < kTopKinds; ++d) {
        double want = d < 4 ? -1.0 : 0.0;
        for (std::size_t i = 0; i < kRows && k < kColumns; ++i) {
          const double px = r.x[i * kStride + k];
          const double py = r.y[i * kStride + k];
          want = std::max(want, d < 4 ? along(px, py, d) : px * px + py * py);
        }
        EXPECT_EQ(tops[d * kStride + k], want) << k << " " << d;
      }
    }
  }
}

TEST(PointScanTest, LaneExtremesAreTheFirstPointsOfTheLargestValues) {
  const Rows r = noisy_rows();
  for (VectorKernel kernel : kVectorKernels) {
    if (!vector_kernel_available(kernel)) continue;
    LaneExtremes e(kStride);
    update_lane_extremes(r.x.data(), r.y.data(), kRows, kStride, &e, kernel);
    for (std::size_t k = 0; k < kStride; ++k) {
      for (std::size_t d = 0; d < 4; ++d) {
        double best = -1;
        PlanePoint at;
        for (std::size_t i = 0; i < kRows; ++i) {
          const double px = r.x[i * kStride + k];
          const double py = r.y[i * kStride + k];
          if (along(px, py, d) > best) {
            best = along(px, py, d);
            at = {px, py};
          }
        }
        const Extremes got = e.of(k);
        EXPECT_EQ(got.size[d], best) << k << " " << d;
        EXPECT_EQ(got.point[d].x, at.x) << k << " " << d;
        EXPECT_EQ(got.point[d].y, at.y) << k << " " << d;
      }
    }
  }
}

}  // namespace
}  // namespace smproc::metrics
