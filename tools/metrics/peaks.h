// The peak of a time series: the sample of largest magnitude, with its sign
// and time.
#ifndef SMPROC_TOOLS_METRICS_PEAKS_H_
#define SMPROC_TOOLS_METRICS_PEAKS_H_

#include <cstddef>
#include <span>

namespace smproc::metrics {

struct Peak {
  double value = 0;       // signed; 0 for an empty series
  double time = 0;        // s from the first sample
  std::size_t index = 0;  // the first sample of largest magnitude
};

Peak find_peak(std::span<const double> x, double dt);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_PEAKS_H_
