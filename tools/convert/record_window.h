// Fitting a record into smproc's 32768 samples: a window the user names
// (--window START DURATION) or the one that holds the most of the record's
// Arias intensity (--fit).
#ifndef SMPROC_TOOLS_CONVERT_RECORD_WINDOW_H_
#define SMPROC_TOOLS_CONVERT_RECORD_WINDOW_H_

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "layout/record_files.h"

namespace smproc::tools {

// Seconds of record --fit keeps before the 5 % point of the Arias intensity
// when it can.
inline constexpr double kFitLeadSeconds = 10.0;

struct SampleWindow {
  std::size_t first = 0;
  std::size_t count = 0;
};

// Samples [round(start * rate), + round(duration * rate)) of a record of n
// samples; false with *err set when the window does not lie in the record
// or holds more than kMostSamples.
bool window_of(double start, double duration, double rate, std::size_t n,
               SampleWindow* out, std::string* err);

// The kMostSamples samples (of n > kMostSamples) holding the most Arias
// intensity of the three components, starting no later than kFitLeadSeconds
// before the point where the intensity reaches 5 % of its total (or at the
// first sample when that point is closer to the start).
SampleWindow fit_window(
    const std::array<const std::vector<double>*, 3>& components, double rate);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_CONVERT_RECORD_WINDOW_H_
