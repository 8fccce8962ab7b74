// Response spectra: the peak relative displacement SD of damped linear
// oscillators over a list of periods, and from it the pseudo-spectral
// acceleration PSA = ω²·SD and pseudo-velocity PSV = ω·SD (ω = 2π/T), per
// component and as RotD50/RotD100 of two horizontal components.
//
// All values are in the unit of the input acceleration: SD in that unit
// times s², PSV times s, PSA the unit itself.
#ifndef SMPROC_TOOLS_METRICS_RESPONSE_SPECTRUM_H_
#define SMPROC_TOOLS_METRICS_RESPONSE_SPECTRUM_H_

#include <array>
#include <span>
#include <vector>

namespace smproc::metrics {

// The damping ratio used when none is chosen.
inline constexpr double kDefaultDamping = 0.05;

struct SpectralOrdinate {
  double period = 0;   // s
  double damping = 0;  // ratio of critical
  double sd = 0;       // spectral displacement
  double psv = 0;      // pseudo-spectral velocity, ω·SD
  double psa = 0;      // pseudo-spectral acceleration, ω²·SD
};

// The ordinate of period `period` whose peak displacement is `sd`.
SpectralOrdinate ordinate_from_sd(double period, double damping, double sd);

// The 111 periods from 0.01 s to 20 s at which the NGA-West2 flatfile
// tabulates PSA, in increasing order.
std::span<const double> standard_periods();

// The peak |relative displacement| for each period, at one damping.
// Periods must be > 0; damping in [0, 1).
std::vector<double> peak_displacements(std::span<const double> acc, double dt,
                                       std::span<const double> periods,
                                       double damping);

// The response spectrum of one component.
std::vector<SpectralOrdinate> response_spectrum(std::span<const double> acc,
                                                double dt,
                                                std::span<const double> periods,
                                                double damping);

// RotD50 and RotD100 spectra of two horizontal components of equal length:
// for each period the oscillator responses u1(t), u2(t) are computed once
// and the peak of u1·cos θ + u2·sin θ is taken for θ = 0°, 1°, ..., 179°
// (`angles` angles in steps of 180°/angles); RotD50 is the median of these
// peaks, RotD100 the largest. The peaks of u1 and u2 themselves give the
// two components' own spectra on the way, the same values as
// response_spectrum() gives each.
struct RotDSpectra {
  std::vector<SpectralOrdinate> rotd50;
  std::vector<SpectralOrdinate> rotd100;
  std::array<std::vector<SpectralOrdinate>, 2> components;
};
RotDSpectra rotd_response_spectra(std::span<const double> acc1,
                                  std::span<const double> acc2, double dt,
                                  std::span<const double> periods,
                                  double damping, int angles = 180);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_RESPONSE_SPECTRUM_H_
