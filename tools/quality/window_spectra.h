// The smoothed Fourier amplitude spectra of a record's noise and signal
// windows (record_windows.h), component by component, on one set of
// log-spaced centre frequencies.
//
// Each window is taken with its own mean removed, tapered at each end over
// taper_fraction of its length with half a cosine bell, padded with zeros
// to the same power-of-two length n (the smallest holding the longer
// window) and transformed; the amplitude is |X(f)|·dt at f = k/(n·dt).
// The amplitudes are smoothed with the Konno-Ohmachi window of bandwidth
// b = smoothing_bandwidth (metrics/konno_ohmachi.h) at centres_per_decade
// log-spaced centres from 1/T to the folding frequency, T the shorter
// window's duration (below 1/T a window says nothing about its content).
// The smoothing sums over the window's main lobe only, the frequencies
// within a factor 10^(π/b) of the centre: the strong shaking of one band
// must not leak through the window's side lobes into the quiet frequencies
// beside it, where the noise is measured against it. The noise amplitudes are
// then multiplied by √(Ts/Tn), Ts and Tn the windows' durations: the
// amplitude of stationary noise grows with the square root of the time it
// is summed over, so this is the noise a window as long as the signal
// window would hold.
#ifndef SMPROC_TOOLS_QUALITY_WINDOW_SPECTRA_H_
#define SMPROC_TOOLS_QUALITY_WINDOW_SPECTRA_H_

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "metrics/three_components.h"
#include "quality/quality_settings.h"
#include "quality/record_windows.h"

namespace smproc::quality {

struct WindowSpectra {
  std::vector<double> frequencies;            // the centres, Hz
  std::array<std::vector<double>, 3> signal;  // NS, EW, UD, unit·s
  std::array<std::vector<double>, 3> noise;   // scaled to the signal's
                                              // length, unit·s
};

// The amplitudes |X(k/(n·dt))|·dt, k = 0 .. n/2, of `x` with its mean
// removed, tapered and padded to n. REQUIRES: n a power of two, at least
// x.size() and 2.
std::vector<double> window_amplitudes(std::span<const double> x, double dt,
                                      std::size_t n, double taper_fraction);

// The spectra of both windows. Empty (no frequencies) when either window
// holds fewer than two samples.
WindowSpectra smoothed_window_spectra(const metrics::ThreeComponents& record,
                                      const RecordWindows& windows,
                                      const QualitySettings& settings);

}  // namespace smproc::quality

#endif  // SMPROC_TOOLS_QUALITY_WINDOW_SPECTRA_H_
