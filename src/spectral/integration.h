// Integration and differentiation in the frequency domain, in place on bins
// 2..nom of the three spectra (bin 1, zero frequency, never changes).
//
// With omega = (q-1)·dom the bin's angular frequency and the forward
// transform's negative exponent (a time derivative is a product with i·ω):
//   1  integration:        (re, im) -> ( im/ω,  -re/ω)      divide by i·ω
//   2  double integration: (re, im) -> (re/(-ω²), im/(-ω²)) divide by (i·ω)²
//   3  differentiation:    (re, im) -> (0·re - ω·im, ω·re + 0·im)
// Any other choice leaves the spectra bit for bit unchanged.
#ifndef SMPROC_SPECTRAL_INTEGRATION_H_
#define SMPROC_SPECTRAL_INTEGRATION_H_

#include "spectral/complex.h"
#include "spectral/components.h"

namespace smproc {

// Applies operator nit to one bin at angular frequency omega.
Complex apply_operator_to_bin(int nit, Complex bin, double omega);

// Applies operator nit to bins 2..nom (elements 1..nom-1) of each spectrum.
// REQUIRES: every span holds at least nom elements.
void integrate_or_differentiate(int nit, int nom, double dom,
                                const SpectrumSpans& fx);

}  // namespace smproc

#endif  // SMPROC_SPECTRAL_INTEGRATION_H_
