/*
 * Builds the running sum of squared acceleration over three components, and finds the sample at
 * which that sum reaches a given fraction of its total.
 */
#include "convert/husid.h"

#include <algorithm>

namespace smproc::tools {

std::vector<double> husid_curve(
    const std::array<const std::vector<double>*, 3>& components) {
  // Only the shortest component's length is summed, so components of unequal length are never read
  // past an end.
  std::size_t n = components[0]->size();
  for (const std::vector<double>* c : components) n = std::min(n, c->size());
  std::vector<double> cumulative(n + 1, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    double sum = 0;
    for (const std::vector<double>* c : components) sum += (*c)[i] * (*c)[i];
    cumulative[i + 1] = cumulative[i] + sum;
  }
  return cumulative;
}

std::size_t fraction_point(const std::vector<double>& cumulative,
                           double fraction) {
  const double target = fraction * cumulative.back();
  // Searching from entry 1 and stepping back one gives the sample index. With cumulative {0, 4, 9,
  // 10} and fraction 0.5, the target is 5; entry 2 (9) is the first at or above it, so the result
  // is sample 1.
  const auto it =
      std::lower_bound(cumulative.begin() + 1, cumulative.end(), target);
  return static_cast<std::size_t>(it - cumulative.begin()) - 1;
}

}  // namespace smproc::tools
