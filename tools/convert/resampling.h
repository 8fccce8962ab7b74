// Bringing a record to the 100 samples per second smproc assumes. The
// resampler is libsoxr's very-high-quality linear-phase filter in double
// precision: its delay is taken off, so a feature at time t in the record
// is at time t after; going down, what lies above the new Nyquist
// frequency is filtered out first instead of folding back onto the band.
#ifndef SMPROC_TOOLS_CONVERT_RESAMPLING_H_
#define SMPROC_TOOLS_CONVERT_RESAMPLING_H_

#include <cstddef>
#include <string>
#include <vector>

namespace smproc::tools {

// The sampling rate of smproc's records, samples per second.
inline constexpr double kRecordRateHz = 100.0;

// Whether a record sampled every `interval` seconds is already at `rate`
// (to a part in 10^9).
bool is_at_rate(double interval, double rate);

// The number of samples at `to_rate` that lie within the time the `n`
// samples at `from_rate` span: floor((n - 1) * to / from) + 1.
std::size_t resampled_count(std::size_t n, double from_rate, double to_rate);

// The samples at `to_rate`; the first is at the time of the first input
// sample. Returns false with *err set when the resampler fails.
bool resample(const std::vector<double>& in, double from_rate, double to_rate,
              std::vector<double>* out, std::string* err);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_CONVERT_RESAMPLING_H_
