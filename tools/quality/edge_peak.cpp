/*
 * Finds the first sample of largest |x| (0 for an empty span) and tests whether it lies within
 * edge_samples of either end. With 100 samples and edge 5, a peak at 96 is 3 from the end, so it
 * counts.
 */
#include "quality/edge_peak.h"

#include <cmath>

namespace smproc::quality {

std::size_t peak_sample(std::span<const double> x) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < x.size(); ++i) {
    if (std::fabs(x[i]) > std::fabs(x[best])) best = i;
  }
  return best;
}

bool peak_at_edge(std::span<const double> x, std::size_t edge_samples) {
  if (x.empty()) return false;
  const std::size_t p = peak_sample(x);
  return p < edge_samples || x.size() - 1 - p < edge_samples;
}

}  // namespace smproc::quality
