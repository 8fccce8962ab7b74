// Removing a baseline from a component before it is written: the mean of
// the whole record, the mean of its first seconds (before the event), or
// the least-squares straight line.
#ifndef SMPROC_TOOLS_CONVERT_BASELINE_H_
#define SMPROC_TOOLS_CONVERT_BASELINE_H_

#include <string>
#include <vector>

namespace smproc::tools {

enum class BaselineKind { kNone, kMean, kPreEvent, kLinear };

struct Baseline {
  BaselineKind kind = BaselineKind::kNone;
  double seconds = 0;  // kPreEvent: the length of the pre-event part
};

// Subtracts the baseline from samples taken every `interval` seconds.
void remove_baseline(const Baseline& b, double interval,
                     std::vector<double>* samples);

// "whole-record mean removed", "mean of the first 10 s removed", "least-
// squares line removed"; "" for none.
std::string baseline_note(const Baseline& b);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_CONVERT_BASELINE_H_
