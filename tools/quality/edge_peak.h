// A peak at the record's edge: the largest |value| of a filtered trace lying
// within edge_seconds of its first or last sample. Such a peak comes from
// the record's ends (a record cut during the shaking, an offset step at the
// start, a wrap-around of the filter) rather than from the shaking.
#ifndef SMPROC_TOOLS_QUALITY_EDGE_PEAK_H_
#define SMPROC_TOOLS_QUALITY_EDGE_PEAK_H_

#include <cstddef>
#include <span>

namespace smproc::quality {

// The sample of the largest |x| (the first such).
std::size_t peak_sample(std::span<const double> x);

// Whether the peak of x lies within `edge_samples` of either end.
bool peak_at_edge(std::span<const double> x, std::size_t edge_samples);

}  // namespace smproc::quality

#endif  // SMPROC_TOOLS_QUALITY_EDGE_PEAK_H_
