// Three components of a record (NS, EW, UD) sampled at one interval.
#ifndef SMPROC_TOOLS_METRICS_THREE_COMPONENTS_H_
#define SMPROC_TOOLS_METRICS_THREE_COMPONENTS_H_

#include <array>
#include <string_view>
#include <vector>

#include "layout/record_files.h"

namespace smproc::metrics {

// NS, EW, UD, in the files' order (layout/record_files.h).
using ::smproc::kComponentNames;

struct ThreeComponents {
  double dt = 0;                              // s
  std::array<std::vector<double>, 3> values;  // NS, EW, UD, equal sizes

  // Multiplies every value by `factor` (a change of unit).
  void scale(double factor) {
    for (auto& v : values) {
      for (double& x : v) x *= factor;
    }
  }
};

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_THREE_COMPONENTS_H_
