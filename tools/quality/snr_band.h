// The usable band of a record: where the ratio of the signal window's
// smoothed spectrum to the noise window's stays at or above a threshold.
//
// The band is the longest run, measured on a log-frequency scale, of
// consecutive centre frequencies whose ratio is at or above the threshold
// (the first such run when two are equally long). Each edge lies where the
// ratio crosses the threshold, interpolated linearly in log ratio against
// log frequency between the last centre inside the run and the first
// outside; an edge at the first or last centre stays there.
#ifndef SMPROC_TOOLS_QUALITY_SNR_BAND_H_
#define SMPROC_TOOLS_QUALITY_SNR_BAND_H_

#include <optional>
#include <span>
#include <vector>

namespace smproc::quality {

// A band of frequencies, Hz.
struct Band {
  double low = 0;
  double high = 0;
};

// signal[k] / noise[k] (infinite where the noise is 0 and the signal is
// not, 0 where both are).
std::vector<double> snr_ratio(std::span<const double> signal,
                              std::span<const double> noise);

// The smaller of the ratios at each centre.
std::vector<double> lower_ratio(std::span<const double> a,
                                std::span<const double> b);

// The band of `ratio` at `frequencies` (increasing, > 0, the same size);
// nothing when no centre reaches the threshold.
std::optional<Band> usable_band(std::span<const double> frequencies,
                                std::span<const double> ratio,
                                double threshold);

}  // namespace smproc::quality

#endif  // SMPROC_TOOLS_QUALITY_SNR_BAND_H_
