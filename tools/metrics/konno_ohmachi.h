// Konno-Ohmachi smoothing of Fourier amplitude spectra (Konno and Ohmachi,
// 1998). The smoothed amplitude at a centre frequency fc is the
// window-weighted mean of the amplitudes at every frequency f > 0,
//
//   S(fc) = Σ W(f, fc)·A(f) / Σ W(f, fc),
//   W(f, fc) = [sin(b·log10(f/fc)) / (b·log10(f/fc))]^4,
//
// with W(fc, fc) = 1, the window's limit. Rows at f <= 0 take no part. The
// sum runs over every frequency (no cut-off), so the result does not depend
// on how far the spectrum extends beyond the window's main lobe.
#ifndef SMPROC_TOOLS_METRICS_KONNO_OHMACHI_H_
#define SMPROC_TOOLS_METRICS_KONNO_OHMACHI_H_

#include <span>
#include <vector>

namespace smproc::metrics {

// The bandwidth coefficient used when none is chosen.
inline constexpr double kDefaultBandwidth = 40.0;

// W(f, fc) for f > 0, fc > 0.
double konno_ohmachi_window(double f, double fc, double bandwidth);

// Frequencies fmin·10^(k/per_decade), k = 0, 1, ..., up to fmax (fmax
// itself included when it falls on the grid, within 1e-9 relative).
// Requires 0 < fmin <= fmax and per_decade >= 1.
std::vector<double> log_spaced_frequencies(double fmin, double fmax,
                                           int per_decade);

// Smooths each spectrum of `spectra` (each the size of `frequencies`) at
// each of `centres` (> 0). Returns one vector of centres.size() values per
// spectrum. The window is computed once per frequency and centre for all
// spectra.
std::vector<std::vector<double>> konno_ohmachi_smooth(
    std::span<const double> frequencies,
    std::span<const std::vector<double>> spectra,
    std::span<const double> centres, double bandwidth = kDefaultBandwidth);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_KONNO_OHMACHI_H_
