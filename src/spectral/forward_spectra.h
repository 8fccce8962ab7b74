// Transform length choice and forward spectra.
//
// The length nf is the smallest power of two from 4 to 32768 that holds the
// nt samples. The forward spectra pack samples 1..nt of each component into
// its spectrum array with zero imaginary parts, zero-fill up to nf, transform
// with the negative exponent and multiply every bin by (dt, 0), so that the
// spectra approximate the continuous Fourier transform (sample unit times
// seconds). Works on the caller's arrays; the sample arrays are only read.
#ifndef SMPROC_SPECTRAL_FORWARD_SPECTRA_H_
#define SMPROC_SPECTRAL_FORWARD_SPECTRA_H_

#include <optional>

#include "layout/record_files.h"
#include "spectral/complex.h"
#include "spectral/components.h"

namespace smproc {

struct TransformLength {
  int nf;   // transform length, 2^if1
  int if1;  // base-2 logarithm of nf, 2..15
};

// The frequency grid every later stage uses.
struct FrequencyGrid {
  double dur;  // nf·dt, seconds covered by the transform
  double dom;  // kTwoPi / dur, angular frequency step in rad/s
  int nom;     // nf/2 + 1, bins from zero frequency to the folding frequency
  double eom;  // (nom - 1)·dom, angular frequency of the folding bin
};

// Returns the transform length for nt samples, or nothing when nt exceeds
// kMaxTransformLength. nt <= 4 (0 included) gives nf = 4.
std::optional<TransformLength> choose_transform_length(int nt);

// Packs, transforms and scales the three components; returns the grid.
// REQUIRES: 0 <= nt <= nf, nf a power of two from 4 to 32768, every span
// holds at least nf elements. Spectrum elements past nf are not touched.
FrequencyGrid forward_spectra(int nt, int nf, double dt, const SampleSpans& xr,
                              const SpectrumSpans& fx);

}  // namespace smproc

#endif  // SMPROC_SPECTRAL_FORWARD_SPECTRA_H_
