/*
 * Scans the points once, splitting them into maximal runs whose x shares a floor, and keeps from
 * each run the first, lowest, highest and last points, so a run of one or two points keeps itself.
 */
#include "plot/pixel_columns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace smproc::tools {

std::vector<PlotPoint> reduce_to_pixel_columns(
    std::span<const PlotPoint> points) {
  std::vector<PlotPoint> kept;
  std::size_t i = 0;
  while (i < points.size()) {
    const double column = std::floor(points[i].x);
    std::size_t j = i, low = i, high = i;
    for (; j < points.size() && std::floor(points[j].x) == column; ++j) {
      if (points[j].y < points[low].y) low = j;
      if (points[j].y > points[high].y) high = j;
    }
    // Sorting and unique keep the original order and drop picks that coincide.
    std::array<std::size_t, 4> picks = {i, low, high, j - 1};
    std::sort(picks.begin(), picks.end());
    const auto end = std::unique(picks.begin(), picks.end());
    for (auto p = picks.begin(); p != end; ++p) kept.push_back(points[*p]);
    i = j;
  }
  return kept;
}

}  // namespace smproc::tools
